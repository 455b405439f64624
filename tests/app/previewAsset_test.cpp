// The payment preview driven like a member would, over a scripted back-end and a scripted machine
// channel: what the card shows for each machine, paying in both modes, the acknowledgement, the
// time-out and closing.
#include <QUrl>
#include <cmath>
#include <deque>

#include "class/connector.h"
#include "class/previewAsset.h"
#include "class/ui_text.h"
#include "lib_util_time.h"
#include "screen_fixture.h"
#include "services/realtime_client.h"

namespace app {
namespace {

using engine::FakeHttpClient;
using engine::httpAnswer;

bool has(const std::string& url, const char* part) { return url.find(part) != std::string::npos; }

// The recorded mode tells how a card was closed: 0 after its own close button, the acknowledgement
// or the time-out, 2 after the close button of the overlay.
class RecordingDashboard final : public DashboardPage {
public:
    void reload(std::optional<int> mode) override { reloads.push_back(mode ? *mode : 0); }
    std::vector<int> reloads;  // 0: no mode
};

// Two scripted sides drive the card: the back-end through answer(), and the machine channel
// through `polls` and `stored`. Subscribe requests take the entries of `polls` in order, so a test
// queues the machine's messages before it opens the card, in the order they should arrive.
class PreviewAssetTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        launch();
        db().SET_DATA("lang", "en");
        myapp.lang = "en";
        myapp.MemberInfo = {
            {"mb_mem_id", 7}, {"member_type", 1}, {"wallet", {{"credit", 500}, {"bonus", 40}}}};
        myapp.session_token = "TOKEN";
        myapp.Dashboard = dashboard;
        channelHttp = std::make_unique<FakeHttpClient>(*runtime);
        channelHttp->setHandler([this](const FakeHttpClient::Sent& sent) -> FakeHttpClient::Script {
            const std::string& url = sent.request.url;
            if (has(url, "/v2/subscribe/")) {
                // With nothing queued the poll is held for 10,000 s, longer than a test here runs,
                // so the card stays subscribed but hears nothing. The answer is chosen when the
                // request goes out: a message queued later does not reach a poll that is already
                // held.
                if (polls.empty()) return {httpAnswer(200, R"({"t":{"t":"100","r":1},"m":[]})"), 10'000'000};
                auto next = std::move(polls.front());
                polls.pop_front();
                return next;
            }
            if (has(url, "/v3/history/")) return {httpAnswer(200, stored)};
            if (has(url, "/leave")) return {httpAnswer(200, R"({"status":200,"action":"leave"})")};
            return {httpAnswer(200, R"([1,"Sent","15000000000000001"])")};
        });
        newLink();
        pingTime = static_cast<int64_t>(std::floor(wallNow()));
    }
    // A fresh real-time client, as a new start of the app has.
    void newLink() {
        services::RealtimeConfig config;
        config.origin = "https://ps.example.test";
        config.publishKey = "pub";
        config.subscribeKey = "sub";
        config.uuid = "install-1";
        setMachineLink(services::RealtimeClient::create(*runtime, *channelHttp, config));
    }
    void TearDown() override {
        // The real-time client was created over the runtime and channelHttp, so it is let go
        // first. The app state outlives the test, hence the dashboard and the popup flag are put
        // back for the next one.
        setMachineLink(nullptr);
        myapp.Dashboard.reset();
        myapp.popupShow = false;
        ScreenFixture::TearDown();
    }

    // A washer that can be paid. `changes` sets or replaces top-level fields but cannot take one
    // away. The brand, device_queencode and MAC address reappear, joined by dots, in the channel
    // name the scripted messages use, so changing them here alone would part the card from its
    // messages.
    static json machine(json changes = json::object()) {
        json record = {{"asset_id", 12},
                       {"asset_name", "ARI001"},
                       {"asset_type", 1},
                       {"price", 40},
                       {"as_asset_promotion", 0},
                       {"as_asset_promotionprice", 30},
                       {"status", 1},
                       {"period", 2400},
                       {"location", "Frothly Ari"},
                       {"device_brand", "frothly"},
                       {"device_queencode", "bkk01"},
                       {"device_macaddress", "a4cf12010001"},
                       {"qr_string", "FROTHLY-ARI001"}};
        record.update(changes);
        return record;
    }
    // The machine's next message on the channel, `afterMs` after the poll that carries it went out.
    void machineSays(const json& message, int64_t afterMs) {
        // An empty queue is taken to mean that the next poll is the first of a subscription, which
        // only fetches the time token. Two calls on an empty queue thus leave three entries: the
        // bare answer and the two messages. The first message gets token 1100, above the 100 of
        // the bare answer.
        if (polls.empty())
            polls.push_back({httpAnswer(200, R"({"t":{"t":"100","r":1},"m":[]})")});  // handshake
        const std::string token = std::to_string(m_timetoken += 100);  // newer than every earlier one
        const json answer = {
            {"t", {{"t", token}, {"r", 1}}},
            {"m",
             json::array(
                 {{{"c", "frothly.bkk01.a4cf12010001"}, {"d", message}, {"p", {{"t", token}, {"r", 1}}}}})}};
        polls.push_back({httpAnswer(200, answer.dump()), afterMs});
    }
    // Sets the answer to history requests. It stays in force for every card opened later in the
    // test, until it is replaced.
    void storedMessage(const json& message) {
        stored = json{{"status", 200},
                      {"error", false},
                      {"channels",
                       {{"frothly.bkk01.a4cf12010001",
                         json::array({{{"message", message}, {"timetoken", "50"}}})}}}}
                     .dump();
    }
    // The answer to a ping sent now.
    json alive() const {
        return {{"ans", "alive"}, {"timestamp", static_cast<int64_t>(std::floor(wallNow()))}};
    }
    // The id is passed as JSON so that a test can send the number 77 or the text "77"; the card
    // treats them differently.
    json ack(const json& id) const {
        return {{"machinestate", "ready"}, {"processing", true}, {"transaction_id", id}};
    }
    std::vector<json> publishes() const {
        std::vector<json> out;
        for (const auto& sent : channelHttp->sent()) {
            const std::string& url = sent.request.url;
            if (!has(url, "/publish/")) continue;
            // The message is the last path segment, percent-encoded. The query is cut off first,
            // since a slash in it would mislead rfind, and decoding comes after the split, so an
            // encoded slash inside the message does no harm.
            const std::string path = url.substr(0, url.find('?'));
            out.push_back(json::parse(
                QUrl::fromPercentEncoding(QByteArray::fromStdString(path.substr(path.rfind('/') + 1)))
                    .toStdString()));
        }
        return out;
    }
    size_t channelRequests(const char* part) const {
        size_t n = 0;
        for (const auto& sent : channelHttp->sent()) n += has(sent.request.url, part);
        return n;
    }
    // The expectation inside records a failed tap even where the caller ignores the result; wrap
    // the call in ASSERT_TRUE where going on would make no sense.
    bool tapName(const std::string& name) {
        const json result = drive({{"cmd", "tap"}, {"name", name}});
        EXPECT_EQ(result["ok"], true) << name << " " << result.dump();
        return result["ok"] == true;
    }
    void open(const json& record, int mode = 1) {
        previewAsset().create(record, mode);
        // Long enough for the bare first answer and a message queued with 300 ms to arrive, so
        // such a card is ready to be paid on return.
        runtime->advance(500);
    }
    bool cardOpen() const {
        for (const auto& child : runtime->stage().overlay()->children())
            if (child->testName() == "previewAsset" && !child->removed()) return true;
        return false;
    }
    // Compares whole texts, case and line breaks included: "OFFLINE" and "Offline" are two
    // different labels, and part of a text does not match.
    bool popupShows(const std::string& text) const {
        auto all = popupTexts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // Scripts both requests of a paid start: the start itself, then the member read that refreshes
    // the balance. Credit falls from 500 to 460 for the price of 40, so with the bonus of 40 the
    // overlay shows 500, where the total before was 540.
    void paySucceeds(const json& transactionId = 77) {
        answer("washstart", {{"Status", "success"}, {"Message", "ok"}, {"transactionid", transactionId}});
        answer(
            "getmemberinfo",
            {{"Status", "success"},
             {"ResultValues",
              json::array(
                  {{{"mb_mem_id", 7}, {"member_type", 1}, {"wallet", {{"credit", 460}, {"bonus", 40}}}}})}});
    }

    std::shared_ptr<RecordingDashboard> dashboard = std::make_shared<RecordingDashboard>();
    std::unique_ptr<FakeHttpClient> channelHttp;
    std::deque<FakeHttpClient::Script> polls;
    std::string stored = R"({"status":200,"error":false,"channels":{}})";
    int64_t pingTime = 0;
    int64_t m_timetoken = 1000;
};

TEST_F(PreviewAssetTest, MachineThatAnswersItsPingCanBePaidAtItsShownPrice) {
    struct Case {
        const char* name;
        json changes;
        const char* label;
    };
    const Case cases[] = {
        {"price", json::object(), "Pay 40 THB"},
        {"promotion 25 over 40", {{"as_asset_promotion", 1}, {"as_asset_promotionprice", 25}}, "Pay 25 THB"},
        {"promotion flag other than 1",
         {{"as_asset_promotion", 2}, {"as_asset_promotionprice", 25}},
         "Pay 40 THB"},
    };
    for (const Case& c : cases) {
        // Closing the card ended the last subscription, so each round queues a first answer and a
        // newly dated ping answer.
        machineSays(alive(), 300);
        open(machine(c.changes));
        runtime->advance(1000);
        EXPECT_TRUE(myapp.popupShow) << c.name;
        EXPECT_TRUE(popupShows(c.label)) << c.name << " " << json(popupTexts()).dump();
        EXPECT_TRUE(popupShows("Washer") && popupShows("No. 001") && popupShows("Frothly Ari"))
            << c.name << " " << json(popupTexts()).dump();
        ASSERT_FALSE(publishes().empty());
        EXPECT_EQ(publishes().back()["cmd"], "ping") << c.name;
        EXPECT_TRUE(tapName("preview-close"));
        runtime->advance(100);
        EXPECT_FALSE(cardOpen()) << c.name;
        EXPECT_FALSE(myapp.popupShow);
    }
    // One reload without a mode for each of the three cards closed.
    EXPECT_EQ(dashboard->reloads, (std::vector<int>{0, 0, 0}));
}

TEST_F(PreviewAssetTest, ScreenUnderTheCardIsOutOfAMembersSightAndReach) {
    auto beneath = newText("Under the card", myapp.mainFontBold, 16, {0, 0, 0, 1});
    beneath->setPosition(160, 200);
    runtime->stage().scenes()->insert(beneath);
    const auto seen = [this] {
        return drive({{"cmd", "texts"}}).dump().find("Under the card") != std::string::npos;
    };
    // Shows that the label can be seen at all; otherwise its absence under the card would prove
    // nothing.
    ASSERT_TRUE(seen());
    open(machine());
    EXPECT_FALSE(seen());
    EXPECT_EQ(drive({{"cmd", "tap"}, {"text", "Under the card"}})["ok"], false);
    tapName("preview-close");
    runtime->advance(100);
    EXPECT_TRUE(seen());
}

TEST_F(PreviewAssetTest, CardThatCannotBePaidNeverAsksOrOnlyShowsWhyNot) {
    struct Case {
        const char* name;
        json record;
        const char* label;
        bool asks;
    };
    // machine() can only set fields, so the missing one is erased afterwards.
    json noMac = machine();
    noMac.erase("device_macaddress");
    // `asks` tells whether the card may use the channel. A record that already rules out paying
    // must cause no subscribe and no publish; only the last case pings, and it stays offline
    // because no message is queued. The status has to be a number: the text "1" counts as offline.
    const Case cases[] = {
        {"busy", machine({{"status", 2}}), "In use", false},
        {"out of service", machine({{"status", 3}}), "Out of service", false},
        {"status as text", machine({{"status", "1"}}), "OFFLINE", false},
        {"no device field", noMac, "OFFLINE", false},
        {"no answer to the ping", machine(), "OFFLINE", true},
    };
    for (const Case& c : cases) {
        // The requests add up over the whole test, so each case compares with the count before it
        // opened its card.
        const size_t before = channelRequests("/v2/subscribe/") + channelRequests("/publish/");
        open(c.record);
        runtime->advance(60000);
        EXPECT_TRUE(popupShows(c.label)) << c.name;
        EXPECT_EQ(channelRequests("/v2/subscribe/") + channelRequests("/publish/") > before, c.asks)
            << c.name;
        // The button can still be tapped on such a card, so what matters is that no start request
        // follows.
        EXPECT_TRUE(tapName("preview-pay"));
        runtime->advance(100);
        EXPECT_TRUE(sentTo("washstart").empty()) << c.name;
        tapName("preview-close");
        runtime->advance(100);
    }
}

TEST_F(PreviewAssetTest, OnlyAnAnswerToThisPingEnablesPaying) {
    // Well formed, but dated 3600 s before the ping, so it must not pass for an answer to it.
    storedMessage({{"ans", "alive"}, {"timestamp", pingTime - 3600}});  // an answer from an hour ago
    open(machine());
    EXPECT_TRUE(popupShows("OFFLINE"));
    tapName("preview-close");
    storedMessage({{"ans", "alive"}});  // no time at all
    open(machine());
    EXPECT_TRUE(popupShows("OFFLINE"));
    tapName("preview-close");
    machineSays(alive(), 300);
    // Follows the good answer and takes the permission to pay back again.
    machineSays({{"ans", "offline"}, {"timestamp", pingTime}}, 300);
    open(machine());
    // The answers come at about 300 and 600 ms after opening. open() ran 500 of these, so only now
    // has the second one arrived.
    runtime->advance(400);
    EXPECT_TRUE(popupShows("Offline"));
    tapName("preview-pay");
    runtime->advance(100);
    EXPECT_TRUE(sentTo("washstart").empty());
}

TEST_F(PreviewAssetTest, PayingStartsTheMachineAndTheAcknowledgementClosesTheCard3SecondsLater) {
    machineSays(alive(), 300);
    paySucceeds();
    // Carried by the poll after the ping answer, so it arrives about 2300 ms after opening (300 +
    // 2000), well after the tap at about 500.
    machineSays(ack(77), 2000);
    open(machine());
    ASSERT_TRUE(tapName("preview-pay"));
    runtime->advance(100);
    ASSERT_EQ(sentTo("washstart").size(), 1u);
    EXPECT_EQ(sentTo("washstart")[0].at("mem_id"), "7");
    EXPECT_EQ(sentTo("washstart")[0].at("mem_type"), "1");
    EXPECT_EQ(sentTo("washstart")[0].at("asset_id"), "12");
    EXPECT_EQ(sentTo("washstart")[0].at("mem_token"), "TOKEN");
    const json command = publishes().back();
    EXPECT_EQ(command["cmd"], "start_machine");
    // The id from the back-end goes to the machine as a number, the form in which the
    // acknowledgement has to bring it back.
    EXPECT_EQ(command["value"]["transaction_id"], 77);
    EXPECT_EQ(command["value"]["period"], 2400);
    EXPECT_TRUE(popupShows("Connecting to the machine..."));
    EXPECT_TRUE(popupShows("Total Balance 500 THB\nTransaction ID : 77"));
    EXPECT_EQ(myapp.MemberInfo["wallet"]["credit"], 460);
    EXPECT_FALSE(runtime->natives().activityIndicator());

    runtime->advance(2000);  // the acknowledgement has come; the card waits 3000 ms
    EXPECT_TRUE(cardOpen());
    // About 5400 ms after opening, just past the end of the wait, which ran from about 2300 to
    // 5300.
    runtime->advance(2800);
    EXPECT_FALSE(cardOpen());
    EXPECT_FALSE(myapp.popupShow);
    EXPECT_EQ(dashboard->reloads, std::vector<int>{0});
    runtime->advance(60000);
    EXPECT_EQ(dashboard->reloads, std::vector<int>{0});  // the time-out was cancelled
}

TEST_F(PreviewAssetTest, BalanceAfterPayingCountsOnlyTheNumbersOfAWalletRecord) {
    // A wallet that is not an object counts as 0, and a credit sent as text is left out, which
    // leaves the bonus of 40. The last two totals lie beyond a signed 64-bit integer (about
    // 9.22e18), so they must be shown without being converted to one.
    const std::pair<json, const char*> cases[] = {
        {json::array(), "0"},
        {"560", "0"},
        {{{"credit", "460"}, {"bonus", 40}}, "40"},
        {{{"credit", 1e300}, {"bonus", 1e300}}, "2e+300"},
        {{{"credit", 9.3e18}, {"bonus", 0}}, "9.3e+18"},
    };
    for (const auto& [wallet, shown] : cases) {
        SCOPED_TRACE(wallet.dump());
        machineSays(alive(), 300);
        open(machine());
        answer("washstart", {{"Status", "success"}, {"Message", "ok"}, {"transactionid", 77}});
        answer("getmemberinfo", {{"Status", "success"},
                                 {"ResultValues", json::array({{{"mb_mem_id", 7}, {"wallet", wallet}}})}});
        ASSERT_TRUE(tapName("preview-pay"));
        runtime->advance(100);
        EXPECT_TRUE(popupShows("Total Balance " + std::string(shown) + " THB\nTransaction ID : 77"));
        EXPECT_FALSE(runtime->natives().activityIndicator());
        // The success popup has to go before the overlay's close button can be reached. No
        // acknowledgement is queued here, so that button is what ends the round.
        ASSERT_TRUE(tap("OK"));
        runtime->advance(100);
        ASSERT_TRUE(tapName("preview-overlay-close"));
        runtime->advance(100);
    }
}

TEST_F(PreviewAssetTest, AcknowledgementWithTheIdAsTextWaitsForTheTimeOut) {
    machineSays(alive(), 300);
    paySucceeds(77);
    machineSays(ack("77"), 1000);
    open(machine());
    tapName("preview-pay");
    // The time-out runs 50 s from the payment: the card is open 49,800 ms after the tap and closed
    // at 50,200. The acknowledgement arrived about 1300 ms after opening and would have closed it
    // near 4300 had the text "77" matched the number 77.
    runtime->advance(49800);
    EXPECT_TRUE(cardOpen());
    runtime->advance(400);
    EXPECT_FALSE(cardOpen());
    EXPECT_EQ(dashboard->reloads, std::vector<int>{0});
}

TEST_F(PreviewAssetTest, ClosingTheOverlayClosesAtOnceAndNoTimeOutFollows) {
    machineSays(alive(), 300);
    paySucceeds();
    open(machine());
    tapName("preview-pay");
    runtime->advance(1000);
    ASSERT_TRUE(tap("OK"));  // the pay-success popup lies over the overlay
    runtime->advance(100);
    // Empties the console so that "close anime" can only come from the tap below.
    runtime->console().drain();
    ASSERT_TRUE(tapName("preview-overlay-close"));
    runtime->advance(100);
    EXPECT_FALSE(cardOpen());
    EXPECT_EQ(dashboard->reloads, std::vector<int>{2});
    const auto lines = runtime->console().drain();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "close anime"), lines.end());
    // Runs beyond the 50 s time-out; had it still been pending, a second reload would show up
    // here.
    runtime->advance(60000);
    EXPECT_EQ(dashboard->reloads, std::vector<int>{2});
}

TEST_F(PreviewAssetTest, RefusedPaymentShowsWhyAndKeepsTheCard) {
    struct Case {
        json answer;
        const char* shown;
    };
    // Without a message the card falls back to a general text. The status is compared with its
    // case: "Success" is not "success", so that answer is refused even though it has a transaction
    // id.
    const Case cases[] = {
        {{{"Status", "fail"}, {"Message", "Your balance is not enough. Please top up first."}},
         "Your balance is not enough. Please top up first."},
        {{{"Status", "fail"}}, "Something went wrong. Please try again."},
        {{{"Status", "Success"}, {"transactionid", 5}}, "Something went wrong. Please try again."},
    };
    // One ping answer serves all the cases, because a refusal leaves the card open and ready to be
    // paid.
    machineSays(alive(), 300);
    open(machine());
    for (const Case& c : cases) {
        answer("washstart", c.answer);
        tapName("preview-pay");
        runtime->advance(200);
        EXPECT_TRUE(popupShows(c.shown)) << c.answer.dump();
        EXPECT_FALSE(runtime->natives().activityIndicator());
        EXPECT_TRUE(tap("OK"));
        runtime->advance(100);
        EXPECT_TRUE(cardOpen());
    }
    EXPECT_EQ(publishes().back()["cmd"], "ping");  // no start went out
}

TEST_F(PreviewAssetTest, ScanModePaysOnlyForTheMachinesOwnCode) {
    machineSays(alive(), 300);
    paySucceeds();
    // In mode 2 the pay button opens the scanner, and the start request waits for the code.
    open(machine(), 2);
    tapName("preview-pay");
    ASSERT_TRUE(scanner.answer("FROTHLY-ARI00l"));  // one character off
    runtime->advance(100);
    EXPECT_TRUE(popupShows("This QR code doesn't match. Please scan the QR code on the machine."));
    EXPECT_TRUE(sentTo("washstart").empty());
    tap("OK");
    runtime->advance(100);
    // Neither a wrong code nor a closed scanner uses up the card: the button opens the scanner
    // again, and the record's own qr_string then pays exactly once.
    tapName("preview-pay");
    ASSERT_TRUE(scanner.cancel());  // a closed scanner pays nothing
    runtime->advance(100);
    EXPECT_TRUE(sentTo("washstart").empty());
    tapName("preview-pay");
    ASSERT_TRUE(scanner.answer("FROTHLY-ARI001"));
    runtime->advance(100);
    EXPECT_EQ(sentTo("washstart").size(), 1u);
}

}  // namespace
}  // namespace app
