// Browser views over the web views of the display tree.
#include "engine/desktop/web_view_overlay.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

#include "engine/desktop/browser.h"
#include "engine/desktop/browser_module.h"
#include "engine/desktop/stage_view.h"
#include "engine/qt/trusted_certificates.h"
#include "engine/runtime.h"
#include "engine/web_view.h"

namespace engine {

namespace {
// Half the line of the frame the canvas draws for a web view, which reaches beyond its bounds.
constexpr double kFrameOverhang = 0.5;

// The browser covers all the canvas paints for its web view, the frame's smoothed outer edge
// included: a pixel of it left beside the page would stand there as a thin line.
QRect widgetRect(const Rect& content, double unit) {
    int left = static_cast<int>(std::floor((content.x - kFrameOverhang) * unit));
    int top = static_cast<int>(std::floor((content.y - kFrameOverhang) * unit));
    int right = static_cast<int>(std::ceil((content.x + content.width + kFrameOverhang) * unit));
    int bottom = static_cast<int>(std::ceil((content.y + content.height + kFrameOverhang) * unit));
    return QRect(left, top, right - left, bottom - top);
}
}  // namespace

struct WebViewOverlay::Mirror {
    // Weak, so a mirror doesn't keep a web view alive that the tree has let go.
    std::weak_ptr<WebView> model;
    std::unique_ptr<Browser> browser;
    uint64_t requests = 0, stops = 0;  // how many of the model's the browser has carried out
};

WebViewOverlay::WebViewOverlay(Runtime& rt, StageView& view) : m_rt(rt), m_view(view) {}

// Defined here because destroying the mirrors and the maker needs their complete types.
WebViewOverlay::~WebViewOverlay() = default;

// The flag is set before loading, so a failed load is neither repeated nor reported again on later
// frames.
BrowserMaker* WebViewOverlay::maker() {
    if (!m_moduleTried) {
        m_moduleTried = true;
        std::string error;
        m_maker = loadBrowserModule(error);
        if (!m_maker) m_rt.console().print(error);
    }
    return m_maker.get();
}

void WebViewOverlay::sync() {
    auto models = webViewsIn(*m_rt.stage().root());
    // Drops mirrors, and their browsers with them, before any early return, so the last web view's
    // browser goes too. A web view that returns to the tree gets a fresh mirror with zero counts,
    // and its latest request is loaded again.
    std::erase_if(m_mirrors, [&](const std::unique_ptr<Mirror>& mirror) {
        auto model = mirror->model.lock();
        return !model || std::find(models.begin(), models.end(), model) == models.end();
    });
    if (models.empty() || !maker()) return;
    for (const auto& model : models) follow(mirrorFor(model), *model);
}

WebViewOverlay::Mirror& WebViewOverlay::mirrorFor(const std::shared_ptr<WebView>& model) {
    for (auto& mirror : m_mirrors)
        if (mirror->model.lock() == model) return *mirror;

    Runtime& rt = m_rt;
    std::weak_ptr<WebView> weak = model;
    BrowserEvents events;
    events.urlChanged = [&rt, weak](const QUrl& url) {
        rt.guard([&] {
            if (auto m = weak.lock()) m->navigate(url.toString().toStdString());
        });
    };
    events.loadFinished = [&rt, weak](const QUrl& url, bool ok, const QString& error) {
        rt.guard([&] {
            if (auto m = weak.lock()) m->finishLoad(url.toString().toStdString(), ok, error.toStdString());
        });
    };
    events.trustedAuthorities = [&rt] { return trustedCertificates(rt.trustedAuthorities()); };
    auto mirror = std::make_unique<Mirror>();
    mirror->model = model;
    mirror->browser = m_maker->make(m_view, std::move(events));
    mirror->browser->widget()->lower();  // under the text fields, the activity indicator and alerts
    m_mirrors.push_back(std::move(mirror));
    return *m_mirrors.back();
}

void WebViewOverlay::follow(Mirror& mirror, WebView& model) {
    QWidget* widget = mirror.browser->widget();
    // The browser's widget can be destroyed with its parent window before the mirror goes.
    if (!widget) return;
    widget->setGeometry(widgetRect(model.contentBounds(), m_view.unit()));
    widget->setVisible(model.effectivelyVisible());
    // Counts are compared, not addresses, so asking for the same address again reloads it. If the
    // count went from 1 to 3 since the last sync, one load of the latest address covers both.
    if (mirror.requests != model.requestCount()) {
        mirror.requests = model.requestCount();
        QUrl url(QString::fromStdString(model.requestedUrl()));
        // Text such as "page.html" parses as a valid relative URL, so the scheme is checked as
        // well.
        if (url.isValid() && !url.scheme().isEmpty()) {
            mirror.browser->load(url);
        } else {
            // Reported from the next frame: this runs while a frame is being painted.
            m_rt.defer([weak = std::weak_ptr<WebView>(mirror.model), text = model.requestedUrl()] {
                if (auto m = weak.lock()) m->finishLoad(text, false, "\"" + text + "\" is not a web address");
            });
        }
    }
    // Comes after the load, so a stop found in the same sync is issued to the browser after it.
    if (mirror.stops != model.stopCount()) {
        mirror.stops = model.stopCount();
        mirror.browser->stop();
    }
}

}  // namespace engine
