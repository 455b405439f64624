// The web view model: page events as the page (here the test or the driver) reports them,
// requests counted for a front end, silence once removed, and the driver's web commands.
#include "engine/web_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/widgets/widget_driver_commands.h"
#include "widgets_fixture.h"

namespace engine {
namespace {

// Plays the part of the page against the WebView model: request() stands for the app's side,
// navigate() and finishLoad() for what a browser would report back. The listener turns each event
// into one line of text, so a whole exchange is compared as a list. The driver test sends the same
// reports as JSON commands and expects the same lines from the model.
class WebViewTest : public WidgetTest {
protected:
    std::shared_ptr<WebView> addWebView() {
        auto v = WebView::create(280, 300);
        v->setPosition(160, 240);
        v->setListener([this](const WebEvent& e) {
            // Indexed by the numeric value of the event type, so the order has to match the
            // enumerators.
            static const char* kTypes[] = {"url", "loaded", "error"};
            std::string line = std::string(kTypes[static_cast<int>(e.type)]) + " " + e.url;
            // The bracketed part appears only when there is an error text.
            if (!e.errorMessage.empty()) line += " (" + e.errorMessage + ")";
            events.push_back(line);
        });
        rt.stage().overlay()->insert(v);
        return v;
    }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// Five lines come from two requests: a request by itself adds none, and an address passed to
// finishLoad shows up in the line for the end of the load without a "url" line of its own.
TEST_F(WebViewTest, ReportsTheAddressChangesAndTheEndOfEachLoad) {
    auto v = addWebView();
    v->request("https://pay.example/start");
    EXPECT_TRUE(v->isLoading());
    EXPECT_EQ(v->requestCount(), 1u);
    EXPECT_TRUE(events.empty());  // nothing until the page answers

    v->navigate("https://pay.example/start");
    v->navigate("https://shop.example/return?ref=R42");  // a redirect
    v->finishLoad("https://shop.example/return?ref=R42", true);
    EXPECT_FALSE(v->isLoading());
    EXPECT_EQ(v->url(), "https://shop.example/return?ref=R42");

    v->request("https://down.example/");
    // With no error text given either, the model supplies its own sentence.
    v->finishLoad("", false);  // no address given: the page's stays
    v->finishLoad("https://down.example/", false, "Host not found");
    EXPECT_EQ(events, (Events{"url https://pay.example/start", "url https://shop.example/return?ref=R42",
                              "loaded https://shop.example/return?ref=R42",
                              "error https://shop.example/return?ref=R42 (The page could not be loaded.)",
                              "error https://down.example/ (Host not found)"}));
    v->stop();
    EXPECT_EQ(v->stopCount(), 1u);
    // Stopping has its own counter and does not add to the requests.
    EXPECT_EQ(v->requestCount(), 2u);
}

TEST_F(WebViewTest, RemovedWebViewReportsNothingEvenFromItsOwnListener) {
    auto v = addWebView();
    v->setListener([&](const WebEvent& e) {
        events.push_back(e.url);
        // Removal happens while the event is being delivered; the finishLoad that follows must
        // stay silent, so one line is left.
        v->removeSelf();  // the popup closes on the first event
    });
    v->navigate("https://a.example/");
    v->finishLoad("https://a.example/", true);
    EXPECT_EQ(events, (Events{"https://a.example/"}));
}

TEST_F(WebViewTest, FoundInTheTreeWhereverItLies) {
    auto outer = Group::create(), inner = Group::create();
    rt.stage().scenes()->insert(outer);
    outer->insert(inner);
    auto deep = WebView::create(10, 10);
    inner->insert(deep);
    auto top = addWebView();
    auto found = webViewsIn(*rt.stage().root());
    // The order is that of the tree: the view nested under the scenes comes before the one in the
    // overlay.
    EXPECT_EQ(found, (std::vector<std::shared_ptr<WebView>>{deep, top}));
    deep->removeSelf();
    EXPECT_EQ(webViewsIn(*rt.stage().root()).size(), 1u);
}

TEST_F(WebViewTest, DriverListsWebViewsAndPlaysThePagesPart) {
    Driver driver(rt);
    addWidgetDriverCommands(driver, rt);
    EXPECT_EQ(driver.execute(R"({"cmd":"webLoad"})")["error"], "no web view is showing");

    auto v = addWebView();
    v->setTestName("refund");
    v->request("https://media.example/refund_en.html");
    auto list = driver.execute(R"({"cmd":"webViews"})")["webViews"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["name"], "refund");
    EXPECT_EQ(list[0]["requested"], "https://media.example/refund_en.html");
    EXPECT_EQ(list[0]["loading"], true);
    EXPECT_EQ(list[0]["width"], 280);

    // Without an address or a name the command ends the load at the requested address. After
    // webNavigate, the next one ends at the address navigated to.
    EXPECT_EQ(driver.execute(R"({"cmd":"webLoad"})")["url"], "https://media.example/refund_en.html");
    EXPECT_EQ(driver.execute(R"({"cmd":"webNavigate","name":"refund","url":"https://r.example/ok"})")["ok"],
              true);
    EXPECT_EQ(driver.execute(R"({"cmd":"webLoad","ok":false,"error":"Refused"})")["url"],
              "https://r.example/ok");
    EXPECT_EQ(events, (Events{"loaded https://media.example/refund_en.html", "url https://r.example/ok",
                              "error https://r.example/ok (Refused)"}));
    EXPECT_EQ(driver.execute(R"({"cmd":"webNavigate"})")["error"], "missing field \"url\"");
    // A string is refused rather than read as true, and no event results.
    EXPECT_EQ(driver.execute(R"({"cmd":"webLoad","ok":"yes"})")["error"],
              "field \"ok\" must be true or false");

    // The view is still in the tree, but a hidden one does not count as showing.
    v->setVisible(false);
    EXPECT_EQ(driver.execute(R"({"cmd":"webLoad"})")["error"], "no web view is showing");
}

}  // namespace
}  // namespace engine
