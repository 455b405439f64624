// The desktop window: sizing on the screen, and the runtime's hooks into the canvas and widgets.
#include "engine/desktop/desktop_window.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include "engine/desktop/natives_overlay.h"
#include "engine/desktop/stage_view.h"
#include "engine/desktop/web_view_overlay.h"
#include "engine/desktop/window_fit.h"
#include "engine/runtime.h"

namespace engine {

namespace {

// With no primary screen there is nothing to fit, so one device pixel becomes one window pixel.
// The available geometry leaves out space the desktop reserves, such as a taskbar.
double scaleForScreen(const RuntimeOptions& options) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1.0;
    QRect available = screen->availableGeometry();
    return fitScale(options.pixelWidth, options.pixelHeight, available.width(), available.height());
}

// A relative address such as page.html parses as a valid URL, so the scheme is checked as well.
// False means the address was refused or the desktop could not open it.
bool openWithDesktop(const std::string& address) {
    QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && QDesktopServices::openUrl(url);
}

}  // namespace

struct DesktopWindow::Impl {
    explicit Impl(Runtime& runtime)
        : rt(runtime),
          scale(scaleForScreen(runtime.options())),
          view(runtime, scale),
          overlay(runtime, view),
          webViews(runtime, view) {}
    Runtime& rt;
    // Members are built in this order: the view needs the scale, and both overlays need the view.
    // Destruction runs in reverse, so the overlays go before the view they refer to.
    double scale;
    StageView view;
    NativesOverlay overlay;  // its widgets are children of the view
    WebViewOverlay webViews;
};

DesktopWindow::DesktopWindow(Runtime& rt) : m_impl(std::make_unique<Impl>(rt)) {
    Impl* impl = m_impl.get();
    rt.natives().setFieldsInEditors(true);
    // The listeners hold a bare Impl pointer, so the destructor has to clear them while m_impl
    // still exists.
    rt.setPaintListener([impl] {
        impl->view.refresh();
        impl->overlay.syncFields();
        impl->webViews.sync();
    });
    rt.natives().setChangeListener([impl] { impl->overlay.syncAll(); });
    rt.natives().setUrlOpener(openWithDesktop);
    rt.natives().photoLibrary().setFolder(PhotoLibrary::desktopFolder());
    impl->overlay.syncAll();
}

DesktopWindow::~DesktopWindow() {
    m_impl->rt.setPaintListener({});
    m_impl->rt.natives().setFieldsInEditors(false);
    m_impl->rt.natives().setChangeListener({});
    m_impl->rt.natives().setUrlOpener({});
    m_impl->rt.natives().photoLibrary().setFolder({});
}

void DesktopWindow::show() {
    m_impl->view.refresh();
    m_impl->view.show();
    // An editor takes focus only while it is visible, and no child is until the view is shown. The
    // constructor's sync therefore cannot place the keyboard; this one can.
    m_impl->overlay.syncAll();
    m_impl->rt.requestFrame();
}

double DesktopWindow::windowScale() const { return m_impl->scale; }

}  // namespace engine
