// The browser module (its own library, frothly_webview): browser views made of Qt WebEngine pages
// that share one off-the-record profile per window. The engine loads it with the first web view.
#include <unistd.h>

#include <QPointer>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <string_view>

#include "engine/desktop/browser.h"
#include "engine/qt/certificate_chain.h"

namespace engine {
namespace {

class WebEngineBrowser : public Browser {
public:
    WebEngineBrowser(QWebEngineProfile& profile, QWidget& parent, BrowserEvents events)
        : m_view(new QWebEngineView(&parent)) {
        auto* page = new QWebEnginePage(&profile, m_view);  // goes with the view
        m_view->setPage(page);
        QObject::connect(page, &QWebEnginePage::urlChanged, m_view, std::move(events.urlChanged));
        QObject::connect(page, &QWebEnginePage::loadingChanged, m_view,
                         [finished = std::move(events.loadFinished)](const QWebEngineLoadingInfo& info) {
                             bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
                             if (ok || info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                                 finished(info.url(), ok, info.errorString());
                         });
        QObject::connect(
            page, &QWebEnginePage::certificateError, m_view,
            [trusted = std::move(events.trustedAuthorities)](const QWebEngineCertificateError& error) {
                QWebEngineCertificateError answer = error;
                const bool unknownAuthority =
                    error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid;
                if (unknownAuthority && trusted &&
                    chainVerifies(error.certificateChain(), trusted(), error.url().host()))
                    answer.acceptCertificate();
                else answer.rejectCertificate();
            });
    }
    ~WebEngineBrowser() override { delete m_view; }

    QWidget* widget() override { return m_view; }
    void load(const QUrl& url) override { m_view->load(url); }
    void stop() override { m_view->stop(); }

private:
    QPointer<QWebEngineView> m_view;  // a child of the window: deleted here or with its parent
};

std::unique_ptr<QWebEngineProfile> offTheRecordProfile() {
    // Chromium refuses to run as root inside its sandbox; the variable is read when the first
    // profile starts the engine.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return std::make_unique<QWebEngineProfile>();  // no name: off the record
}

class WebEngineBrowserMaker : public BrowserMaker {
public:
    std::unique_ptr<Browser> make(QWidget& parent, BrowserEvents events) override {
        return std::make_unique<WebEngineBrowser>(*m_profile, parent, std::move(events));
    }

private:
    std::unique_ptr<QWebEngineProfile> m_profile = offTheRecordProfile();
};

}  // namespace
}  // namespace engine

static_assert(std::string_view(engine::kMakeBrowserMakerSymbol) == "frothly_make_browser_maker");

extern "C" Q_DECL_EXPORT engine::BrowserMaker* frothly_make_browser_maker() {
    return new engine::WebEngineBrowserMaker;
}
