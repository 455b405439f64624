// The desktop browser view over a web view: the browser module loaded by the first web view, the
// view placed and hidden with it, reporting a real page's events, and gone with it; without the
// module, one console line; an HTTPS page shown only when its certificate verifies against an
// authority the runtime trusts. Pages load from data addresses and local ports, so nothing
// leaves the machine; the waits are for Chromium, not app timers.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "engine/web_view.h"
#include "sim/http/http_server.h"
#include "sim/tls/certificates.h"

namespace engine {
namespace {

constexpr int kPageWaitMs = 30000;

class WebViewDesktopTest : public DesktopTest {
protected:
    std::shared_ptr<WebView> addWebView(const std::shared_ptr<Group>& parent) {
        auto v = WebView::create(200, 100);
        v->setPosition(150, 200);  // 50..250, 150..250
        v->setListener([this](const WebEvent& e) { events.push_back(e); });
        parent->insert(v);
        return v;
    }
    // A frame: the window's paint hook places the browser views.
    void paintFrame() { frame(); }
    // The browser views among the window's children (found by class name: the tests do not
    // link WebEngine themselves), all of them or only those shown.
    std::vector<QWidget*> browsers(bool shownOnly) {
        std::vector<QWidget*> out;
        for (QWidget* w : view().findChildren<QWidget*>())
            if (w->inherits("QWebEngineView") && (!shownOnly || w->isVisible())) out.push_back(w);
        return out;
    }
    bool waitFor(WebEventType type) {
        return QTest::qWaitFor(
            [&] {
                for (const auto& e : events)
                    if (e.type == type) return true;
                return false;
            },
            kPageWaitMs);
    }

    std::vector<WebEvent> events;
};

TEST_F(WebViewDesktopTest, BrowserViewFollowsTheWebViewAndReportsTheLoadedPage) {
    paintFrame();
    EXPECT_TRUE(browsers(false).empty());  // nothing before a web view

    auto group = Group::create();
    rt.stage().overlay()->insert(group);
    auto v = addWebView(group);
    v->request("data:text/html,<h1>Refund policy</h1>");
    paintFrame();
    auto shownBrowsers = browsers(true);
    ASSERT_EQ(shownBrowsers.size(), 1u);
    // Over the web view's bounds, and over all the canvas paints for it (its frame's smoothed
    // edge too), so that none of that shows beside the page.
    QRect placed = shownBrowsers[0]->geometry();
    QPoint topLeft = toWidget(50, 150), bottomRight = toWidget(250, 250);
    EXPECT_TRUE(placed.contains(QRect(topLeft, bottomRight - QPoint(1, 1))));
    EXPECT_LE(placed.width(), (200 + 1) * unit() + 2);  // half a unit beyond each side, rounded out
    QImage canvas(view().size(), QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    view().render(&canvas, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    QRect painted;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixel(x, y) != qRgb(0, 0, 0)) painted |= QRect(x, y, 1, 1);
    EXPECT_FALSE(painted.isEmpty());
    EXPECT_TRUE(placed.contains(painted))
        << painted.x() << "," << painted.y() << " " << painted.width() << "x" << painted.height();

    ASSERT_TRUE(waitFor(WebEventType::Loaded));
    EXPECT_EQ(events.front().type, WebEventType::UrlChanged);
    EXPECT_EQ(events.back().url.rfind("data:text/html", 0), 0u);
    EXPECT_FALSE(v->isLoading());

    group->setVisible(false);
    paintFrame();
    EXPECT_TRUE(browsers(true).empty());
    v->removeSelf();
    paintFrame();
    EXPECT_TRUE(browsers(false).empty());
}

TEST_F(WebViewDesktopTest, UnreachablePageAndBadAddressAreReportedAsErrors) {
    auto v = addWebView(rt.stage().overlay());
    v->request("http://127.0.0.1:1/");  // nothing listens on port 1
    paintFrame();
    ASSERT_TRUE(waitFor(WebEventType::Error));
    EXPECT_FALSE(events.back().errorMessage.empty());

    events.clear();
    v->request("not an address");
    paintFrame();
    frame();  // the refusal comes with the next frame
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, WebEventType::Error);
    EXPECT_EQ(events[0].errorMessage, "\"not an address\" is not a web address");
}

TEST_F(WebViewDesktopTest, HttpsPageLoadsOnlyWhenItsCertificateVerifiesAgainstATrustedAuthority) {
    std::string error;
    const auto trusted = sim::tls::makeAuthority("Trusted test authority", error).value();
    const auto other = sim::tls::makeAuthority("Another authority", error).value();
    QTemporaryDir folder;
    QFile file(folder.filePath("ca.pem"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(trusted.certificate));
    file.close();
    ASSERT_TRUE(rt.trustedAuthorities().addFile(file.fileName().toStdString(), error)) << error;

    struct Case {
        const char* what;
        const sim::tls::CertifiedKey* issuer;
        sim::tls::ServerNames names;
        WebEventType outcome;
    };
    const Case cases[] = {
        {"the trusted authority's", &trusted, {{"localhost"}, {"127.0.0.1"}}, WebEventType::Loaded},
        {"another authority's", &other, {{"localhost"}, {"127.0.0.1"}}, WebEventType::Error},
        {"self-signed", nullptr, {{"localhost"}, {"127.0.0.1"}}, WebEventType::Error},
        {"for another host", &trusted, {{"gateway.example"}, {}}, WebEventType::Error},
    };
    auto v = addWebView(rt.stage().overlay());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::http::Server server(
            [](const sim::http::Request&) { return sim::http::Reply::html("<h1>Authorize payment</h1>"); });
        ASSERT_NE(
            server.listenLoopbackTls(0, sim::tls::issueServerCertificate(c.issuer, c.names, error).value()),
            0);
        events.clear();
        v->request(server.origin(sim::http::Scheme::Https) + "/authorize");
        paintFrame();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !events.empty() && events.back().type != WebEventType::UrlChanged; }, kPageWaitMs));
        EXPECT_EQ(events.back().type, c.outcome) << events.back().errorMessage;
    }
}

TEST_F(WebViewDesktopTest, MissingBrowserModuleIsReportedOnceAndTheModelCarriesOn) {
    QTemporaryDir emptyFolder;
    QByteArray pluginDir = qgetenv("FROTHLY_PLUGIN_DIR");
    qputenv("FROTHLY_PLUGIN_DIR", emptyFolder.path().toUtf8());
    auto v = addWebView(rt.stage().overlay());
    v->request("data:text/html,<h1>Refund policy</h1>");
    paintFrame();
    v->setPosition(150, 250);  // another painted frame
    paintFrame();
    qputenv("FROTHLY_PLUGIN_DIR", pluginDir);

    std::vector<std::string> lines;
    for (const auto& line : rt.console().drain())
        if (line.find("frothly_webview") != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(emptyFolder.path().toStdString()), std::string::npos);
    EXPECT_TRUE(browsers(false).empty());
    EXPECT_TRUE(v->isLoading());
    EXPECT_EQ(v->requestedUrl(), "data:text/html,<h1>Refund policy</h1>");
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace engine
