// Browser views over the web views of the display tree.
#include "engine/desktop/web_view_overlay.h"

#include <unistd.h>

#include <algorithm>

#include <QPointer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "engine/desktop/stage_view.h"
#include "engine/runtime.h"
#include "engine/web_view.h"

namespace engine {

namespace {
QRect widgetRect(const Rect& content, double unit) {
    int left = qRound(content.x * unit), top = qRound(content.y * unit);
    int right = qRound((content.x + content.width) * unit);
    int bottom = qRound((content.y + content.height) * unit);
    return QRect(left, top, right - left, bottom - top);
}
}  // namespace

struct WebViewOverlay::Mirror {
    std::weak_ptr<WebView> model;
    QPointer<QWebEngineView> view;  // a child of the stage view
    uint64_t requests = 0, stops = 0;  // how many of the model's the view has carried out
    ~Mirror() { delete view; }
};

WebViewOverlay::WebViewOverlay(Runtime& rt, StageView& view) : m_rt(rt), m_view(view) {}

WebViewOverlay::~WebViewOverlay() { m_mirrors.clear(); }

QWebEngineProfile& WebViewOverlay::profile() {
    if (!m_profile) {
        // Chromium refuses to run as root inside its sandbox; the variable is read when the
        // first profile starts the engine.
        if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        m_profile = std::make_unique<QWebEngineProfile>();  // no name: off the record
    }
    return *m_profile;
}

void WebViewOverlay::sync() {
    auto models = webViewsIn(*m_rt.stage().root());
    std::erase_if(m_mirrors, [&](const std::unique_ptr<Mirror>& mirror) {
        auto model = mirror->model.lock();
        return !model || std::find(models.begin(), models.end(), model) == models.end();
    });
    for (const auto& model : models) follow(mirrorFor(model), *model);
}

WebViewOverlay::Mirror& WebViewOverlay::mirrorFor(const std::shared_ptr<WebView>& model) {
    for (auto& mirror : m_mirrors)
        if (mirror->model.lock() == model) return *mirror;

    auto mirror = std::make_unique<Mirror>();
    mirror->model = model;
    auto* view = new QWebEngineView(&m_view);
    auto* page = new QWebEnginePage(&profile(), view);
    view->setPage(page);
    view->lower();  // under the text fields, the activity indicator and alerts
    Runtime& rt = m_rt;
    std::weak_ptr<WebView> weak = model;
    QObject::connect(page, &QWebEnginePage::urlChanged, view, [&rt, weak](const QUrl& url) {
        rt.guard([&] {
            if (auto m = weak.lock()) m->navigate(url.toString().toStdString());
        });
    });
    QObject::connect(page, &QWebEnginePage::loadingChanged, view,
                     [&rt, weak](const QWebEngineLoadingInfo& info) {
                         bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
                         if (!ok && info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return;
                         rt.guard([&] {
                             if (auto m = weak.lock())
                                 m->finishLoad(info.url().toString().toStdString(), ok,
                                               info.errorString().toStdString());
                         });
                     });
    mirror->view = view;
    m_mirrors.push_back(std::move(mirror));
    return *m_mirrors.back();
}

void WebViewOverlay::follow(Mirror& mirror, WebView& model) {
    if (!mirror.view) return;
    mirror.view->setGeometry(widgetRect(model.contentBounds(), m_view.unit()));
    mirror.view->setVisible(model.effectivelyVisible());
    if (mirror.requests != model.requestCount()) {
        mirror.requests = model.requestCount();
        QUrl url(QString::fromStdString(model.requestedUrl()));
        if (url.isValid() && !url.scheme().isEmpty()) {
            mirror.view->load(url);
        } else {
            // Reported from the next frame: this runs while a frame is being painted.
            m_rt.defer([weak = std::weak_ptr<WebView>(mirror.model), text = model.requestedUrl()] {
                if (auto m = weak.lock())
                    m->finishLoad(text, false, "\"" + text + "\" is not a web address");
            });
        }
    }
    if (mirror.stops != model.stopCount()) {
        mirror.stops = model.stopCount();
        mirror.view->stop();
    }
}

}  // namespace engine
