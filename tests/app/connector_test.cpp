// The machine link over a scripted service: the command messages byte for byte, the stored
// message after subscribing, one handler per channel, shared unsubscribe and the console texts.
#include <gtest/gtest.h>

#include <QUrl>
#include <deque>

#include "class/connector.h"
#include "class/myapp.h"
#include "engine/http_fake.h"
#include "engine/runtime.h"
#include "lib_console.h"
#include "lib_util_channels.h"
#include "lib_util_time.h"
#include "services/realtime_client.h"

namespace app {
namespace {

using engine::FakeHttpClient;
using engine::httpAnswer;

// Runs the connector handles and the real-time client together over a fake HTTP client, in
// simulated time. SetUp answers each request by the kind of its URL: polls and histories take
// scripted answers from two queues, while leaves and publishes get a fixed one. A test fills the
// queues before it subscribes, moves time on with rt.advance, and then reads what the handlers
// kept, which URLs were sent and what the console wrote. Handles can be made on the spot because
// the subscriptions live in the link installed by setMachineLink.
constexpr const char* kChannel = "frothly.bkk01.a4cf12010001";

bool has(const std::string& url, const char* part) { return url.find(part) != std::string::npos; }

class ConnectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.console().setEcho(false);
        setConsole(&rt.console());
        // The fraction is deliberate: the messages must carry 1700000000, so the time is cut to
        // whole seconds, where rounding would give 1700000001.
        setWallClock([] { return 1'700'000'000.75; });
        fake.setHandler([this](const FakeHttpClient::Sent& sent) -> FakeHttpClient::Script {
            const std::string& url = sent.request.url;
            // When the script has run out, a poll is held for 10,000,000 ms, far beyond what a
            // test advances. An immediate empty answer would make the client poll again and again.
            if (has(url, "/v2/subscribe/"))
                return next(polls, httpAnswer(200, R"({"t":{"t":"100","r":1},"m":[]})"), 10'000'000);
            // The default history names no channel, which a handler hears as an absent message.
            if (has(url, "/v3/history/"))
                return next(histories, httpAnswer(200, R"({"status":200,"error":false,"channels":{}})"));
            if (has(url, "/leave")) return {httpAnswer(200, R"({"status":200,"action":"leave"})")};
            return {httpAnswer(200, R"([1,"Sent","15000000000000001"])")};
        });
        services::RealtimeConfig config;
        config.origin = "https://ps.example.test";
        config.publishKey = "pub-key-1";
        config.subscribeKey = "sub-key-1";
        config.secretKey = "secret-key-1";
        config.authKey = "auth-token-1";
        config.uuid = "install-1";
        setMachineLink(services::RealtimeClient::create(rt, fake, config));
    }
    void TearDown() override {
        // The link goes first, while the runtime and the fake client it was created with still
        // exist; the fixture's members are destroyed only after TearDown. The registry, clock and
        // console are global, so they are reset to keep one test from leaking into the next.
        setMachineLink(nullptr);
        myapp.connector.clear();
        setWallClock(nullptr);
        setConsole(nullptr);
    }
    // The next scripted answer, or the default once the script has run out.
    static FakeHttpClient::Script next(std::deque<FakeHttpClient::Script>& script,
                                       engine::HttpResponse fallback, int64_t fallbackDelayMs = 0) {
        if (script.empty()) return {std::move(fallback), fallbackDelayMs};
        auto answer = std::move(script.front());
        script.pop_front();
        return answer;
    }
    // Lists matching requests in the order they were sent, from the start of the test, so indexes
    // keep counting across steps.
    std::vector<std::string> urls(const char* part) const {
        std::vector<std::string> out;
        for (const auto& sent : fake.sent())
            if (has(sent.request.url, part)) out.push_back(sent.request.url);
        return out;
    }
    // The message of the n-th publish request, decoded from its last path segment.
    json published(size_t n) const {
        // Throws if fewer than n + 1 messages were published, which fails the test at once.
        const std::string url = urls("/publish/").at(n);
        // The query is cut off first so that the search for the last slash can't land inside it.
        const std::string path = url.substr(0, url.find('?'));
        const QByteArray segment = QByteArray::fromStdString(path.substr(path.rfind('/') + 1));
        return json::parse(QUrl::fromPercentEncoding(segment).toStdString());
    }
    // A handler that keeps what it is given; absent is kept as the text "absent".
    ChannelHandler keeper(std::vector<json>& into) {
        // The handler keeps a reference, so the vector must outlive the last rt.advance that could
        // deliver a message.
        return [&into](const std::optional<json>& message) {
            into.push_back(message ? *message : json("absent"));
        };
    }
    // The outer token only moves the poll on. The one passed in sits under "p" and dates the
    // message itself; the replay test sets it against the stored message's timetoken.
    static std::string liveAnswer(const std::string& channel, const json& message, const char* timetoken) {
        return json{
            {"t", {{"t", "900"}, {"r", 1}}},
            {"m", json::array({{{"c", channel}, {"d", message}, {"p", {{"t", timetoken}, {"r", 1}}}}})}}
            .dump();
    }
    static std::string storedAnswer(const std::string& channel, const json& message, const char* timetoken) {
        return json{
            {"status", 200},
            {"error", false},
            {"channels", {{channel, json::array({{{"message", message}, {"timetoken", timetoken}}})}}}}
            .dump();
    }

    // The fake client is built on the runtime, so the runtime has to be declared before it.
    engine::Runtime rt{engine::RuntimeOptions{}};
    FakeHttpClient fake{rt};
    std::deque<FakeHttpClient::Script> polls, histories;
};

TEST_F(ConnectorTest, CommandMessagesCarryExactlyTheirFieldsAndTypes) {
    struct Case {
        const char* name;
        std::function<void()> send;
        const char* expected;
    };
    const connector link;
    // The period falls back to 30 both when it is left out and when it is the text "2400". The
    // transaction id keeps its type, 42 or "42", and set_idle carries its fields at the top level
    // without a timestamp.
    const Case cases[] = {
        {"start", [&] { link.startMachine(kChannel, "a4cf12010001", 42, 2400); },
         R"({"cmd":"start_machine","value":{"device_mac":"a4cf12010001","period":2400,"timestamp":1700000000,"transaction_id":42}})"},
        {"start with a text id and no period", [&] { link.startMachine(kChannel, "a4cf12010001", "42"); },
         R"({"cmd":"start_machine","value":{"device_mac":"a4cf12010001","period":30,"timestamp":1700000000,"transaction_id":"42"}})"},
        {"start with a period that is no number", [&] { link.startMachine(kChannel, "m", 7, "2400"); },
         R"({"cmd":"start_machine","value":{"device_mac":"m","period":30,"timestamp":1700000000,"transaction_id":7}})"},
        {"ping", [&] { link.pingMachine(kChannel, "a4cf12010001"); },
         R"({"cmd":"ping","value":{"device_mac":"a4cf12010001","timestamp":1700000000}})"},
        {"set idle, dryer", [&] { link.clearState(kChannel, "a4cf12010003", machineKind(2)); },
         R"({"cmd":"set_idle","device_mac":"a4cf12010003","type":"dryer"})"},
        {"set idle, large washer", [&] { link.clearState(kChannel, "m", machineKind(3)); },
         R"({"cmd":"set_idle","device_mac":"m","type":"washer"})"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        cases[i].send();
        // Each case publishes exactly once, so case i is publish i. Time isn't advanced in
        // between: the request has gone out by the time the call returns.
        EXPECT_EQ(published(i).dump(), cases[i].expected) << cases[i].name;
    }
    EXPECT_EQ(rt.console().drain()[0], "publish " + std::string(kChannel) + " : " + cases[0].expected);
    EXPECT_EQ(machineKind("2"), "washer");  // a type is a number
}

TEST_F(ConnectorTest, StoredMessageFollowsTheSubscriptionAndAnEmptyChannelGivesAbsentOnce) {
    polls = {{httpAnswer(200, R"({"t":{"t":"100","r":1},"m":[]})")}};
    // History answers are handed out in the order of the requests. The first channel takes this
    // one, and the second finds the queue empty and gets the default without a message.
    histories = {{httpAnswer(200, storedAnswer(kChannel, {{"ans", "alive"}}, "150"))}};
    std::vector<json> stored, empty;
    connector().addChannel(kChannel, keeper(stored));
    connector().addChannel("frothly.bkk01.empty", keeper(empty));
    rt.advance(200);
    EXPECT_EQ(stored, std::vector<json>{json({{"ans", "alive"}})});
    EXPECT_EQ(empty, std::vector<json>{"absent"});
    const auto lines = rt.console().drain();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "History"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Connect to channel " + std::string(kChannel)), 1);
    ASSERT_EQ(urls("/v3/history/").size(), 2u);
    EXPECT_TRUE(has(urls("/v3/history/")[0], "max=1"));
}

TEST_F(ConnectorTest, SecondSubscriberReplacesTheFirstForLiveAndStoredMessages) {
    // The live message waits 50 ms and the histories 20 ms, so the stored message comes first.
    // That order matters, since a stored message dated 150 would be dropped after a live state
    // dated 200.
    polls = {{httpAnswer(200, R"({"t":{"t":"100","r":1},"m":[]})")},
             {httpAnswer(200, liveAnswer(kChannel, {{"machinestate", "running"}}, "200")), 50}};
    histories = {{httpAnswer(200, storedAnswer(kChannel, {{"first", "stored"}}, "150")), 20},
                 {httpAnswer(200, storedAnswer(kChannel, {{"second", "stored"}}, "150")), 20}};
    std::vector<json> first, second;
    connector().addChannel(kChannel, keeper(first));
    connector().addChannel(kChannel, keeper(second));
    rt.advance(300);
    // The first subscriber's own history request is answered too, but by then its handler has been
    // replaced and hears nothing.
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<json>{json({{"second", "stored"}}), json({{"machinestate", "running"}})}));
}

TEST_F(ConnectorTest, OneUnsubscribeEndsDeliveryForEveryHandle) {
    // The answer takes 500 ms while the unsubscribe comes after 100 ms, so it arrives when nobody
    // should be listening.
    histories = {{httpAnswer(200, storedAnswer(kChannel, {{"late", true}}, "150")), 500}};
    std::vector<json> heard;
    // One handle subscribes and the other unsubscribes, which shows that a subscription belongs to
    // the channel and not to the handle that made it.
    const connector preview, face;
    face.addChannel(kChannel, keeper(heard));
    rt.advance(100);
    // Clears the lines written while subscribing, so the comparison below sees only those of the
    // unsubscribe.
    rt.console().drain();
    preview.unsubscribe(kChannel);
    rt.advance(1000);
    EXPECT_TRUE(heard.empty());  // not even the history answer that came after
    EXPECT_EQ(rt.console().drain(), std::vector<std::string>{"unsubscribe : " + std::string(kChannel)});
    ASSERT_EQ(urls("/leave").size(), 1u);
    EXPECT_TRUE(
        has(urls("/leave")[0], "/v2/presence/sub-key/sub-key-1/channel/frothly.bkk01.a4cf12010001/leave?"));
    EXPECT_EQ(fake.outstanding(), 0u);  // the poll was dropped, none replaced it
}

TEST_F(ConnectorTest, StoredStateOlderThanALiveOneIsNotReplayed) {
    struct Case {
        const char* name;
        json live;
        const char* liveToken;
        const char* storedToken;
        bool storedHanded;
    };
    // The live message is always dated 200. A stored one from 100 is stale and withheld, one from
    // 300 is newer and handed on. A ping says nothing about the machine's state, so after it even
    // the stored message from 100 gets through.
    const Case cases[] = {
        {"older than a live state", {{"machinestate", "running"}}, "200", "100", false},
        {"newer than the live state", {{"machinestate", "running"}}, "200", "300", true},
        {"older than a live command only", {{"cmd", "ping"}}, "200", "100", true},
    };
    for (const Case& c : cases) {
        polls = {{httpAnswer(200, R"({"t":{"t":"100","r":1},"m":[]})")},
                 {httpAnswer(200, liveAnswer(kChannel, c.live, c.liveToken))}};
        // The 200 ms delay lets the live message arrive first; otherwise there would be nothing to
        // compare the stored one with.
        histories = {{httpAnswer(200, storedAnswer(kChannel, {{"ans", "alive"}}, c.storedToken)), 200}};
        std::vector<json> heard;
        connector().addChannel(kChannel, keeper(heard));
        rt.advance(400);
        // The handler hears the live message as well, so only copies of the stored one are
        // counted.
        const bool handed = std::count(heard.begin(), heard.end(), json({{"ans", "alive"}})) == 1;
        EXPECT_EQ(handed, c.storedHanded) << c.name;
        // Ends the subscription so that the next case starts anew, and lets the leave finish while
        // this round's vector still exists.
        connector().unsubscribe(kChannel);
        rt.advance(50);
    }
}

TEST_F(ConnectorTest, ConnectionEventsWriteTheirConsoleTexts) {
    // The three polls succeed, fail and succeed again, which should give one connect, one offline
    // and one come-back line in that order.
    polls = {{httpAnswer(200, R"({"t":{"t":"100","r":1},"m":[]})")},
             {engine::httpFailure(engine::HttpOutcome::NetworkError)},
             {httpAnswer(200, R"({"t":{"t":"120","r":1},"m":[]})")}};
    std::vector<json> heard;
    connector().addChannel(kChannel, keeper(heard));
    // Long enough to take in the pause before the client tries again after the failed poll.
    rt.advance(1000);
    std::vector<std::string> events;
    for (const auto& line : rt.console().drain())
        if (line.rfind("publish", 0) != 0 && line != "History") events.push_back(line);
    EXPECT_EQ(events, (std::vector<std::string>{"Connect to channel " + std::string(kChannel),
                                                "The Internet connection appears to be offline.",
                                                "The Internet connection come back."}));
}

TEST_F(ConnectorTest, UnsubcribeAllLeavesEveryRegisteredChannelThroughTheLink) {
    std::vector<json> heard;
    // The registry is filled by hand, with the same two channels that are subscribed below.
    myapp.connector = {{"11", "frothly.bkk01.a"}, {"12", "frothly.bkk01.b"}};
    connector().addChannel("frothly.bkk01.a", keeper(heard));
    connector().addChannel("frothly.bkk01.b", keeper(heard));
    rt.advance(100);
    rt.console().drain();
    unsubcribeAll();
    EXPECT_EQ(rt.console().drain(),
              (std::vector<std::string>{"Unsubcribe all connector", "unsubscribe : frothly.bkk01.a",
                                        "unsubscribe : frothly.bkk01.b"}));
    EXPECT_EQ(urls("/leave").size(), 2u);
    EXPECT_EQ(myapp.connector.size(), 2u);  // the registry itself stays
}

TEST_F(ConnectorTest, MessageThatIsNotARecordReachesNoHandler) {
    // The second poll delivers a bare text where handlers expect an object, so it must be dropped
    // without disturbing the subscription.
    polls = {{httpAnswer(200, R"({"t":{"t":"100","r":1},"m":[]})")},
             {httpAnswer(200, liveAnswer(kChannel, "just text", "200"))}};
    std::vector<json> heard;
    connector().addChannel(kChannel, keeper(heard));
    rt.advance(200);
    EXPECT_EQ(heard, std::vector<json>{"absent"});  // only the empty history
}

TEST_F(ConnectorTest, ChannelNameJoinsTheThreeDeviceFieldsOrThereIsNone) {
    EXPECT_EQ(
        channelName(
            {{"device_brand", "frothly"}, {"device_queencode", "bkk01"}, {"device_macaddress", "a4cf"}}),
        "frothly.bkk01.a4cf");
    // There is no name when a field is missing, when one is a number instead of text, or when the
    // value isn't an object at all.
    EXPECT_FALSE(channelName({{"device_brand", "frothly"}, {"device_queencode", "bkk01"}}));
    EXPECT_FALSE(
        channelName({{"device_brand", "frothly"}, {"device_queencode", 1}, {"device_macaddress", "a4cf"}}));
    EXPECT_FALSE(channelName(json::array()));
}

TEST_F(ConnectorTest, KeysNeverReachTheConsole) {
    // Subscribing, publishing and unsubscribing each write to the console, so all three are run
    // before its lines are searched.
    connector().addChannel(kChannel, [](const std::optional<json>&) {});
    connector().pingMachine(kChannel, "a4cf");
    connector().unsubscribe(kChannel);
    rt.advance(200);
    // Makes sure requests were really signed; without that, the secret key would not have been
    // used and its absence from the console would prove little.
    ASSERT_FALSE(urls("signature=v2.").empty());  // signed, since a secret key is configured
    for (const auto& line : rt.console().drain())
        for (const char* key : {"pub-key-1", "sub-key-1", "secret-key-1", "auth-token-1"})
            EXPECT_EQ(line.find(key), std::string::npos) << line;
}

TEST_F(ConnectorTest, WithoutAClientTheHandlesSayWhatIsMissing) {
    // Takes away the link that SetUp installed. TearDown clears it a second time, which does no
    // harm.
    setMachineLink(nullptr);
    bool called = false;
    connector().addChannel(kChannel, [&](const std::optional<json>&) { called = true; });
    connector().pingMachine(kChannel, "a4cf");
    rt.advance(100);
    // The handler isn't called even with an absent message, so a caller can't take a missing
    // client for an empty channel.
    EXPECT_FALSE(called);
    const auto lines = rt.console().drain();
    // The two calls leave three lines between them, and only the first is compared word for word.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "connector.addChannel(" + std::string(kChannel) +
                            "): no real-time client; start-up installs one with setMachineLink");
}

}  // namespace
}  // namespace app
