// The desktop module: the window with its widgets, the QR-code scanner's dialog and the widget
// application, loaded by the program when it opens a window. Its calls into the engine and the
// services go to the program's own code (the program exports its symbols): the module links no
// copy of them, which would bring a second set of their statics.
#include <QApplication>

#include "desktop_front_end.h"
#include "engine/desktop/desktop_window.h"
#include "services/qr_scanner_desktop.h"

namespace {

class FrontEnd final : public launcher::DesktopFrontEnd {
public:
    explicit FrontEnd(engine::Runtime& rt) : m_rt(rt), m_scanner(rt) {}
    services::QrScanner& qrScanner() override { return m_scanner; }
    void showWindow() override {
        if (!m_window) m_window = std::make_unique<engine::DesktopWindow>(m_rt);
        m_window->show();
    }

private:
    engine::Runtime& m_rt;
    services::DesktopQrScanner m_scanner;
    std::unique_ptr<engine::DesktopWindow> m_window;  // closes before the scanner goes
};

class Module final : public launcher::DesktopModule {
public:
    std::unique_ptr<QGuiApplication> makeApplication(int& argc, char** argv) override {
        return std::make_unique<QApplication>(argc, argv);
    }
    std::unique_ptr<launcher::DesktopFrontEnd> makeFrontEnd(engine::Runtime& rt) override {
        return std::make_unique<FrontEnd>(rt);
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT launcher::DesktopModule* frothly_make_desktop_module() { return new Module; }
