// The real-time client against the simulated service over loopback: delivery, history,
// listener replacement, channel changes under a held poll, a service that stops and comes
// back, and access control. Answers no real service gives (malformed bodies, repeated
// failures) come from the scripted HTTP client.
#include "realtime_fixture.h"

#include "engine/http_fake.h"

namespace services {
namespace {

using nlohmann::json;
using Status = RealtimeStatus;

// Adds nothing to the loopback fixture except a suite name of its own.
class RealtimeClientTest : public RealtimeLoopbackTest {};

TEST_F(RealtimeClientTest, PublishedMessageReachesOnlyTheListenerOfItsChannelWithItsTypesKept) {
    startServer();
    auto client = makeClient(config());
    client->subscribe("frothly.bkk01.a1", heard.listenerFor("frothly.bkk01.a1"));
    client->subscribe("frothly.bkk01.a2", heard.listenerFor("frothly.bkk01.a2"));
    // Both channels must be up before anything is published, so that the deliveries below come
    // through live polls.
    ASSERT_TRUE(pumpUntil([&] {
        return heard.has("frothly.bkk01.a1", Status::Connected) &&
               heard.has("frothly.bkk01.a2", Status::Connected);
    }));

    // Each value could be damaged on the way in its own manner: a boolean, an integer and a
    // fraction could change type, and the text mixes Thai with characters that have a meaning in a
    // URL.
    const json message = {{"machinestate", "ready"},
                          {"processing", true},
                          {"transaction_id", 42},
                          {"text", "ผ้า ~/,&+"},
                          {"counter", 0.5}};
    // Empty until the callback runs, which tells "no answer yet" from a publish that failed.
    std::optional<RealtimeClient::PublishResult> published;
    client->publish("frothly.bkk01.a2", message, [&](const auto& result) { published = result; });
    server->publish("frothly.bkk01.a1", {{"ans", "alive"}}, "machine-a1");
    ASSERT_TRUE(pumpUntil(
        [&] { return heard.count("frothly.bkk01.a2") == 1 && heard.count("frothly.bkk01.a1") == 1; }));
    EXPECT_EQ(heard.messages["frothly.bkk01.a2"][0], message);
    // The JSON library compares 42 and 42.0 as equal, so the comparison above would not notice an
    // integer that came back as a fraction.
    EXPECT_TRUE(heard.messages["frothly.bkk01.a2"][0]["transaction_id"].is_number_integer());
    EXPECT_EQ(heard.messages["frothly.bkk01.a1"][0], json({{"ans", "alive"}}));
    // The publish is answered on its own request, apart from the poll that delivers the message,
    // so either may come first.
    ASSERT_TRUE(pumpUntil([&] { return published.has_value(); }));
    EXPECT_TRUE(published->sent);
    EXPECT_GT(published->timetoken, 10'000'000'000'000'000u);  // 17 digits
    // One long-poll for both channels: the one dropped when the second channel joined is gone
    // once the server has noticed, and no second one stays held. (Idle pooled connections may
    // carry a later poll, so the held polls, not the sockets, are what counts.)
    EXPECT_TRUE(pumpUntil([&] { return server->heldPolls() == 1u; }));
}

TEST_F(RealtimeClientTest, HistoryGivesTheNewestStoredMessageOrNoneForAnEmptyChannel) {
    startServer();
    // Stored before the client exists and never subscribed to, so the answer can come from history
    // alone. Of the values 1, 2 and 3, the last is the one expected.
    for (int n = 1; n <= 3; ++n) server->publish("machine", {{"n", n}}, "machine");
    auto client = makeClient(config());
    std::optional<RealtimeClient::HistoryResult> stored, empty;
    client->history("machine", [&](const auto& r) { stored = r; });
    client->history("never-used", [&](const auto& r) { empty = r; });
    ASSERT_TRUE(pumpUntil([&] { return stored && empty; }));
    ASSERT_TRUE(stored->ok);
    ASSERT_TRUE(stored->newest);
    EXPECT_EQ(stored->newest->data, json({{"n", 3}}));
    // An empty channel is a success without a message, not a failed request.
    EXPECT_TRUE(empty->ok);
    EXPECT_FALSE(empty->newest);
}

TEST_F(RealtimeClientTest, ReplacedListenerHearsNothingMoreAndUnsubscribeEndsDelivery) {
    startServer();
    auto client = makeClient(config());
    // Separate records, so a message that went to the replaced listener shows up as its own count.
    Heard first, second;
    client->subscribe("ch", first.listenerFor("ch"));
    client->subscribe("ch", second.listenerFor("ch"));
    // Waiting for the held poll as well makes sure the message meets a poll that is already
    // waiting at the server.
    ASSERT_TRUE(pumpUntil([&] { return second.has("ch", Status::Connected) && server->heldPolls() == 1; }));
    server->publish("ch", {{"n", 1}}, "machine");
    ASSERT_TRUE(pumpUntil([&] { return second.count("ch") == 1; }));
    EXPECT_EQ(first.count("ch"), 0u);

    client->subscribe("other", heard.listenerFor("other"));
    client->unsubscribe("ch");
    // The client's own answer changes at once, without waiting for the poll to be replaced.
    EXPECT_FALSE(client->subscribed("ch"));
    server->publish("ch", {{"n", 2}}, "machine");
    // Serves as a marker: it is published after the message to the dropped channel, so its arrival
    // shows that delivery works and that message 2 was left out, not just late.
    server->publish("other", {{"n", 3}}, "machine");
    ASSERT_TRUE(pumpUntil([&] { return heard.count("other") == 1; }));
    EXPECT_EQ(second.count("ch"), 1u);
    EXPECT_EQ(first.count("ch"), 0u);
}

// Channels added one after another while messages keep coming: every message arrives once.
TEST_F(RealtimeClientTest, AddingChannelsUnderAHeldPollLosesAndRepeatsNothing) {
    startServer();
    auto client = makeClient(config());
    client->subscribe("a", heard.listenerFor("a"));
    ASSERT_TRUE(pumpUntil([&] { return heard.has("a", Status::Connected) && server->heldPolls() == 1; }));
    constexpr int kMessages = 60;
    for (int n = 0; n < kMessages; ++n) {
        server->publish("a", {{"n", n}}, "machine");
        // True for 3, 10, 17 and so on up to 59, so nine channels join during the run. Each one
        // changes the channel list and makes the client replace its poll while messages keep
        // coming.
        if (n % 7 == 3)
            client->subscribe("b" + std::to_string(n), heard.listenerFor("b" + std::to_string(n)));
        rt.advance(16);
    }
    // The closing message, number 60, marks the end of the stream.
    server->publish("a", {{"n", kMessages}}, "machine");
    // Waits for the last message and not for a count, so a lost or repeated one shows in the
    // comparison of the lists below instead of as a timeout or an early stop.
    ASSERT_TRUE(pumpUntil([&] {
        return heard.count("a") > 0 && heard.messages["a"].back() == json({{"n", kMessages}});
    }));
    std::vector<json> expected;
    for (int n = 0; n <= kMessages; ++n) expected.push_back({{"n", n}});
    EXPECT_EQ(heard.messages["a"], expected);
    EXPECT_TRUE(heard.has("b59", Status::Connected));
}

TEST_F(RealtimeClientTest, StoppedServiceIsReportedAndTheClientCatchesUpWhenItReturns) {
    auto& service = startServer();
    // Noted before the stop, because the client keeps calling this port and the service has to
    // come back on it.
    const quint16 port = service.port();
    auto client = makeClient(config());
    client->subscribe("a", heard.listenerFor("a"));
    ASSERT_TRUE(pumpUntil([&] { return heard.has("a", Status::Connected) && service.heldPolls() == 1; }));

    service.stop();
    ASSERT_TRUE(pumpUntil([&] { return heard.has("a", Status::Disconnected); }));
    // A channel that was never up reports Error on failure, while one that was up reports
    // Disconnected.
    client->subscribe("b", heard.listenerFor("b"));  // never up so far
    ASSERT_TRUE(pumpUntil([&] { return heard.has("b", Status::Error); }));
    // Published while nobody can connect. The message reaches the client later only if it resumes
    // from its old position instead of starting at the present.
    service.publish("a", {{"while", "away"}}, "machine");

    ASSERT_EQ(service.listen(), port);
    ASSERT_TRUE(pumpUntil([&] { return heard.count("a") == 1 && heard.has("b", Status::Connected); }));
    // The whole sequence is compared, so a status repeated at each failed retry would fail the
    // test. Channel a comes back as Reconnected; b, up for the first time, as Connected.
    EXPECT_EQ(heard.statuses["a"],
              (std::vector{Status::Connected, Status::Disconnected, Status::Reconnected}));
    EXPECT_EQ(heard.statuses["b"], (std::vector{Status::Error, Status::Connected}));
    EXPECT_EQ(heard.messages["a"][0], json({{"while", "away"}}));
}

TEST_F(RealtimeClientTest, SignaturesAndAuthAreCheckedWhenTheServiceHasKeys) {
    // On the server side nullopt means that this check is off; on the client side an empty string
    // means that nothing is configured.
    struct Case {
        const char* name;
        std::optional<std::string> serverSecret, serverAuth;
        std::string clientSecret, clientAuth;
        bool admitted;
    };
    // Where the service has both keys, a valid signature alone is enough. Where it has none, a
    // token sent anyway does no harm.
    const Case cases[] = {
        {"signed with the secret", "s3cret", std::nullopt, "s3cret", "", true},
        {"unsigned", "s3cret", std::nullopt, "", "", false},
        {"signed with another secret", "s3cret", std::nullopt, "guess", "", false},
        {"right auth token", std::nullopt, "tok-1", "", "tok-1", true},
        {"wrong auth token", std::nullopt, "tok-1", "", "tok-2", false},
        {"signed, service takes either", "s3cret", "tok-1", "s3cret", "", true},
        {"open service", std::nullopt, std::nullopt, "", "tok-1", true},
    };
    for (const Case& c : cases) {
        sim::realtime::RealtimeOptions options;
        options.secretKey = c.serverSecret;
        options.authKey = c.serverAuth;
        startServer(options);
        RealtimeConfig cfg = config();
        cfg.secretKey = c.clientSecret;
        cfg.authKey = c.clientAuth;
        // A new record for each case, so a status from the case before cannot satisfy the wait. It
        // is declared before the client and therefore outlives it.
        Heard seen;
        auto client = makeClient(cfg);
        std::optional<RealtimeClient::PublishResult> published;
        client->subscribe("ch", seen.listenerFor("ch"));
        client->publish("ch", {{"cmd", "ping"}}, [&](const auto& r) { published = r; });
        // Either status ends the wait, so a refused client is recognised by its Error and not by a
        // timeout.
        ASSERT_TRUE(pumpUntil([&] {
            return published && (seen.has("ch", Status::Connected) || seen.has("ch", Status::Error));
        })) << c.name;
        // Publishing and subscribing are separate requests, and both must be admitted or refused
        // alike.
        EXPECT_EQ(published->sent, c.admitted) << c.name;
        EXPECT_EQ(seen.has("ch", Status::Connected), c.admitted) << c.name;
    }
}

// ---- Answers no real service gives, from the scripted client ----

class ScriptedRealtimeTest : public ::testing::Test {
protected:
    ScriptedRealtimeTest() {
        rt.console().setEcho(false);
        // A request that is not a subscribe gets a successful publish answer. Subscribe requests
        // use up polls from the front, one answer each. Once polls is empty, the answer carries a
        // delay far beyond the 200'000 that the longest test advances, so the request stays open
        // like a held long-poll.
        fake.setHandler([this](const engine::FakeHttpClient::Sent& sent) -> engine::FakeHttpClient::Script {
            if (sent.request.url.find("/v2/subscribe/") == std::string::npos)
                return {engine::httpAnswer(200, "[1,\"Sent\",\"1\"]")};
            // Taken from the runtime's clock, which the tests move by hand, so the gaps between
            // retries can be measured without real waiting.
            subscribeTimes.push_back(rt.clock().nowMs());
            if (polls.empty())
                return {engine::httpAnswer(200, R"({"t":{"t":"999","r":1},"m":[]})"), 10'000'000};
            auto next = std::move(polls.front());
            polls.erase(polls.begin());
            return next;
        });
        RealtimeConfig c;
        c.origin = "https://ps.example.test";
        c.publishKey = "pub";
        c.subscribeKey = "sub";
        c.uuid = "install-1";
        client = RealtimeClient::create(rt, fake, c);
    }
    // Leaves out publishes and keeps the order of sending, so index i is the request that met the
    // i-th scripted answer.
    std::vector<std::string> subscribeUrls() const {
        std::vector<std::string> urls;
        for (const auto& sent : fake.sent())
            if (sent.request.url.find("/v2/subscribe/") != std::string::npos)
                urls.push_back(sent.request.url);
        return urls;
    }

    // Declared ahead of the HTTP client and the real-time client, which are built on it, and so
    // destroyed after them.
    engine::Runtime rt{engine::RuntimeOptions{}};
    engine::FakeHttpClient fake{rt};
    std::vector<engine::FakeHttpClient::Script> polls;  // answers to subscribe requests, in order
    std::vector<int64_t> subscribeTimes;
    std::shared_ptr<RealtimeClient> client;
    Heard heard;
};

TEST_F(ScriptedRealtimeTest, MalformedAnswersCountAsFailuresAndTheCursorSurvivesThem) {
    // The HTML page fails the first handshake. The second gives cursor 100, and the poll from
    // there gets an unreadable cursor and fails. The next handshake offers 555, but the client
    // goes on from 100, so nothing in between is lost. The last answer moves it to 160. Of its
    // four entries only the second is delivered: the others have a channel that is not a string,
    // are marked as a signal by e, or have no data.
    polls = {
        {engine::httpAnswer(200, "<html>Wi-Fi sign-in</html>")},
        {engine::httpAnswer(200, R"({"t":{"t":"100","r":3},"m":[]})")},
        {engine::httpAnswer(200, R"({"t":{"t":"not a number"},"m":[]})")},
        {engine::httpAnswer(200, R"({"t":{"t":"555","r":3},"m":[]})")},
        {engine::httpAnswer(200, R"({"t":{"t":"160","r":3},"m":[{"c":5,"d":1},
            {"c":"a","d":{"ok":1},"p":{"t":"150","r":3}},{"c":"a","d":{"signal":1},"e":1},{"c":"a"}]})")},
    };
    client->subscribe("a", heard.listenerFor("a"));
    rt.advance(5000);
    EXPECT_EQ(heard.statuses["a"],
              (std::vector{Status::Error, Status::Connected, Status::Disconnected, Status::Reconnected}));
    EXPECT_EQ(heard.messages["a"], std::vector<json>{json({{"ok", 1}})});
    const auto urls = subscribeUrls();
    // Five scripted answers and the poll that is left open after them.
    ASSERT_EQ(urls.size(), 6u);
    const char* expectedCursor[] = {"tt=0", "tt=0", "tt=100", "tt=0", "tt=100", "tt=160"};
    for (size_t i = 0; i < urls.size(); ++i)
        EXPECT_NE(urls[i].find(expectedCursor[i]), std::string::npos) << urls[i];
    // The r of the handshake answers comes back as tr together with the cursor.
    EXPECT_NE(urls[4].find("tr=3"), std::string::npos);
}

TEST_F(ScriptedRealtimeTest, RetriesQuicklyOnceThenBacksOffToABound) {
    for (int i = 0; i < 9; ++i) polls.push_back({engine::httpFailure(engine::HttpOutcome::NetworkError)});
    client->subscribe("a", heard.listenerFor("a"));
    // Long enough for all eight waits: the floors add up to 182'500, and the allowed extra to at
    // most 7'400.
    rt.advance(200'000);
    ASSERT_GE(subscribeTimes.size(), 9u);
    // One quick retry, then doubling from 2000. After 32000 the next step would be 64000, which is
    // held at 60000.
    const int64_t floors[] = {500, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
    for (size_t i = 0; i < 8; ++i) {
        const int64_t gap = subscribeTimes[i + 1] - subscribeTimes[i];
        EXPECT_GE(gap, floors[i]) << "retry " << i + 1;
        // The extra is tight for the quick retry and wider for the later ones: the third gap, for
        // example, may lie between 4000 and 5050.
        EXPECT_LE(gap, floors[i] + (i == 0 ? 50 : 1050)) << "retry " << i + 1;
    }
    EXPECT_EQ(heard.statuses["a"], std::vector{Status::Error});  // told once, not at every retry
}

TEST_F(ScriptedRealtimeTest, RefusalWaitsTheLongestDelayBeforeTryingAgain) {
    // A 403 goes straight to the longest wait, since a quick retry would most likely be refused
    // again. The second request finds polls empty and stays open.
    polls = {{engine::httpAnswer(403, R"({"status":403,"message":"Forbidden"})")}};
    client->subscribe("a", heard.listenerFor("a"));
    rt.advance(62'000);
    // Exactly two requests within 62'000 means that no earlier retry slipped in between.
    ASSERT_EQ(subscribeTimes.size(), 2u);
    EXPECT_GE(subscribeTimes[1] - subscribeTimes[0], 60000);
}

TEST_F(ScriptedRealtimeTest, ManyChannelsSubscribedTogetherShareOneRequest) {
    polls = {{engine::httpAnswer(200, R"({"t":{"t":"100","r":1},"m":[]})")}};
    // No time passes between the calls, so the client can gather all the channels before it sends
    // anything. The shared listener name is enough because no deliveries are checked.
    for (int i = 0; i < 20; ++i) client->subscribe("machine-" + std::to_string(i), heard.listenerFor("m"));
    rt.advance(100);
    const auto urls = subscribeUrls();
    ASSERT_EQ(urls.size(), 2u);  // the handshake, then one long-poll for all of them
    // The names are in text order, which puts machine-10 right after machine-1 and ahead of
    // machine-2.
    EXPECT_NE(urls[1].find("/machine-0,machine-1,machine-10,"), std::string::npos) << urls[1];
    EXPECT_EQ(fake.outstanding(), 1u);
}

TEST_F(ScriptedRealtimeTest, MessagePastTheSizeLimitFailsWithoutARequest) {
    std::optional<RealtimeClient::PublishResult> result;
    // The text alone is 40'960 characters. The failure comes through the callback like any other
    // result, and the empty list of sent requests shows that the size is checked before HTTP is
    // used.
    client->publish("a", {{"blob", std::string(40 * 1024, 'x')}}, [&](const auto& r) { result = r; });
    rt.advance(50);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->sent);
    EXPECT_TRUE(fake.sent().empty());
}

TEST_F(ScriptedRealtimeTest, RequestsCarryIdentityAndNoSignatureWithoutASecret) {
    // No callback is passed: a caller may leave the result aside.
    client->publish("frothly.bkk01.a4 b", {{"cmd", "ping"}});
    rt.advance(50);
    ASSERT_EQ(fake.sent().size(), 1u);
    EXPECT_EQ(fake.sent()[0].request.method, "GET");
    // The whole URL is compared, so a signature or any other extra parameter would fail the test.
    // The space in the channel becomes %20 while the dots stay, the JSON is sent percent-encoded
    // within the path, and seqn is 1 for the client's first publish.
    EXPECT_EQ(fake.sent()[0].request.url,
              "https://ps.example.test/publish/pub/sub/0/frothly.bkk01.a4%20b/0/%7B%22cmd%22%3A%22ping%22%7D"
              "?pnsdk=Frothly-CPP%2F1.0&seqn=1&uuid=install-1");
}

}  // namespace
}  // namespace services
