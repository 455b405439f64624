// The simulated real-time service as any PubNub client sees it over loopback: long-polls,
// publish, history, leave, limits, access control, clients that leave, and restarts.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QMessageAuthenticationCode>

#include "sim/realtime/realtime_server.h"
#include "sim_support.h"

namespace {

using namespace simtest;
using sim::realtime::RealtimeOptions;
using sim::realtime::RealtimeServer;

// Runs the simulated service on a loopback port and talks to it as an HTTP client would. A test
// that uses the server calls start first, because every address is built from the server's origin.
// The usual path is a handshake for a cursor, a long-poll from that cursor, a wait until the
// server holds it, then a publish or a clock step that releases it, and finish to read the answer.
// Server and client both advance only while the test processes events, and the test clock, not
// real time, decides when a hold ends.
class RealtimeServerTest : public ::testing::Test {
protected:
    // The two keys are overwritten whatever the caller passes, since the paths in the tests have
    // them written in; callers set just the secret or the auth key. A port of 0 from listen means
    // that it failed.
    void start(RealtimeOptions options = {}) {
        options.publishKey = "demo-pub";
        options.subscribeKey = "demo-sub";
        server = std::make_unique<RealtimeServer>(clock, options);
        ASSERT_NE(server->listen(), 0);
    }
    std::string url(const std::string& pathAndQuery) const { return server->origin() + pathAndQuery; }
    HttpResult get(const std::string& pathAndQuery) { return http("GET", url(pathAndQuery)); }
    uint64_t handshake(const std::string& channels) {
        // A cursor of 0 asks for the current timetoken and is answered without a hold. The token
        // comes as text: 17 digits go past 2^53, about 9.0e15, above which a double no longer
        // holds every integer.
        const json answer = get("/v2/subscribe/demo-sub/" + channels + "/0?tt=0&uuid=t").asJson();
        return std::stoull(answer["t"]["t"].get<std::string>());
    }
    // Sends the request and returns without waiting. The server holds it if nothing newer than the
    // cursor is stored. The caller passes the reply to finish, or aborts and deletes it.
    QNetworkReply* poll(const std::string& channels, uint64_t after) {
        return send(
            "GET",
            url("/v2/subscribe/demo-sub/" + channels + "/0?tt=" + std::to_string(after) + "&tr=1&uuid=t"), {},
            {});
    }
    // Lets the server take in what was sent, at most 5 s of real time.
    bool pumpUntil(const std::function<bool()>& done) {
        // This limit needs a real timer: the test clock moves by the test's own steps, so a
        // condition that never comes true would otherwise loop forever.
        QElapsedTimer real;
        real.start();
        while (!done() && real.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Asked once more, so a condition met in the very last turn of the loop counts even when
        // the time is up.
        return done();
    }
    // The message must already be percent-coded, as it goes into the path unchanged. The uuid
    // given here comes back as the sender, "i", in the delivered envelope.
    static std::string publishPath(const std::string& channel, const std::string& encodedJson) {
        return "/publish/demo-pub/demo-sub/0/" + channel + "/0/" + encodedJson + "?uuid=pub-1";
    }

    // Declared before the server that is built with it, so it is destroyed after the server.
    TestClock clock;
    std::unique_ptr<RealtimeServer> server;
};

TEST_F(RealtimeServerTest, TimeAndHandshakeAnswerAtOnceWithSeventeenDigitTimetokens) {
    start();
    const json time = get("/time/0").asJson();
    ASSERT_TRUE(time.is_array() && time[0].is_number_unsigned());
    EXPECT_EQ(std::to_string(time[0].get<uint64_t>()).size(), 17u);
    // Leaving out tt altogether works like tt=0: the answer comes at once, with no messages and a
    // fresh cursor.
    const HttpResult answer = get("/v2/subscribe/demo-sub/a,b/0?uuid=t");
    EXPECT_EQ(answer.status, 200);
    const json body = answer.asJson();
    EXPECT_EQ(body["m"], json::array());
    EXPECT_EQ(body["t"]["t"].get<std::string>().size(), 17u);
    EXPECT_EQ(body["t"]["r"], 1);
}

TEST_F(RealtimeServerTest, HeldPollIsAnsweredByAPublishOnAnyOfItsChannelsWithNewerMessagesOnly) {
    start();
    // Published before the handshake, so the cursor already covers it. The single message expected
    // further down proves that it is not delivered.
    server->publish("b", {{"old", true}}, "machine");
    const uint64_t cursor = handshake("a,b");
    QNetworkReply* held = poll("a,b", cursor);
    // Without this wait the publish could arrive before the poll, which would then be answered
    // from stored messages, and the test would pass without anything having been held.
    ASSERT_TRUE(pumpUntil([&] { return server->heldPolls() == 1; }));
    EXPECT_FALSE(held->isFinished());

    const json sent = get(publishPath("b", "%7B%22transaction_id%22%3A42%2C%22ok%22%3Atrue%7D")).asJson();
    ASSERT_TRUE(sent.is_array());
    EXPECT_EQ(sent[0], 1);
    EXPECT_EQ(sent[1], "Sent");
    const json answer = finish(held).asJson();
    ASSERT_EQ(answer["m"].size(), 1u);
    const json& envelope = answer["m"][0];
    EXPECT_EQ(envelope["c"], "b");
    EXPECT_EQ(envelope["d"], json({{"transaction_id", 42}, {"ok", true}}));
    EXPECT_EQ(envelope["i"], "pub-1");
    EXPECT_EQ(envelope["k"], "demo-sub");
    // The publisher's answer is [1, "Sent", timetoken], and the subscriber sees the same
    // timetoken, so both sides can name the message alike.
    EXPECT_EQ(envelope["p"]["t"], sent[2]);
    // The next cursor is at or past the delivered message; a smaller one would bring the message
    // again on the next poll.
    EXPECT_GE(std::stoull(answer["t"]["t"].get<std::string>()), std::stoull(sent[2].get<std::string>()));
}

TEST_F(RealtimeServerTest, IdlePollIsAnsweredEmptyWhenItsHoldEnds) {
    start();
    const uint64_t cursor = handshake("a");
    QNetworkReply* held = poll("a", cursor);
    ASSERT_TRUE(pumpUntil([&] { return server->heldPolls() == 1; }));
    // Together with the step of 0.2 below, this places the end of the hold between 279.9 and 280.1
    // s of the test clock.
    clock.advance(279.9);
    // Gives the server a turn at this time, so that an answer sent too early would show in the
    // count of held polls.
    QCoreApplication::processEvents();
    EXPECT_EQ(server->heldPolls(), 1u);
    clock.advance(0.2);
    const json answer = finish(held).asJson();
    EXPECT_EQ(answer["m"], json::array());
    // The cursor moves on even when there was nothing to deliver.
    EXPECT_GT(std::stoull(answer["t"]["t"].get<std::string>()), cursor);
    EXPECT_EQ(server->heldPolls(), 0u);
}

TEST_F(RealtimeServerTest, ResumingFromAnOldCursorDeliversWhatWasMissedInOrderAHundredAtATime) {
    start();
    const uint64_t cursor = handshake("a,b");
    // Odd numbers go to a and even ones to b, 75 each, so neither channel reaches the hundred it
    // may keep and all 150 remain. The answer then has to merge the two channels by time: 0 from
    // b, 1 from a, 2 from b and so on.
    for (int n = 0; n < 150; ++n) server->publish(n % 2 ? "a" : "b", {{"n", n}}, "");
    // On a channel that is not asked for; if it leaked in, the second answer would have 51
    // messages instead of 50.
    server->publish("elsewhere", {{"n", -1}}, "");
    const json first = finish(poll("a,b", cursor)).asJson();
    ASSERT_EQ(first["m"].size(), 100u);
    EXPECT_EQ(first["m"][0]["d"]["n"], 0);
    EXPECT_EQ(first["m"][99]["d"]["n"], 99);
    EXPECT_EQ(first["t"]["t"], first["m"][99]["p"]["t"]);  // cut short: resume after the last one
    // Going on from the first answer's cursor gives 100 to 149, with no gap and no repeat.
    const json rest = finish(poll("a,b", std::stoull(first["t"]["t"].get<std::string>()))).asJson();
    ASSERT_EQ(rest["m"].size(), 50u);
    EXPECT_EQ(rest["m"][49]["d"]["n"], 149);
}

TEST_F(RealtimeServerTest, EachChannelKeepsItsNewestHundredMessages) {
    start();
    const uint64_t cursor = handshake("a");
    // With 150 messages on one channel, 0 to 49 are pushed out and 50 is the oldest left.
    for (int n = 0; n < 150; ++n) server->publish("a", {{"n", n}}, "");
    const json missed = finish(poll("a", cursor)).asJson();
    ASSERT_EQ(missed["m"].size(), 100u);
    EXPECT_EQ(missed["m"][0]["d"]["n"], 50);
    // History draws on the same hundred. With reverse=true it starts from the oldest, so its first
    // entry is 50 as well.
    EXPECT_EQ(get("/v2/history/sub-key/demo-sub/channel/a?count=100&reverse=true").asJson()[0][0]["n"], 50);
}

TEST_F(RealtimeServerTest, HistoryKeepsStoredMessagesForBothVersions) {
    start();
    for (int n = 1; n <= 3; ++n) server->publish("ch", {{"n", n}}, "machine-1");
    EXPECT_EQ(get("/publish/demo-pub/demo-sub/0/ch/0/%7B%22n%22%3A4%7D?store=0&uuid=x").status, 200);
    // A POST carries the message in its body, so the path ends without one.
    EXPECT_EQ(http("POST", url("/publish/demo-pub/demo-sub/0/ch/0?uuid=x"), "[\"posted\"]").status, 200);

    const json newest = get("/v2/history/sub-key/demo-sub/channel/ch?count=1").asJson();
    // The first element of the answer is the list of messages, and this message is itself an
    // array, hence the double nesting. A count of 1 takes the newest.
    EXPECT_EQ(newest[0], json::array({json::array({"posted"})}));
    EXPECT_TRUE(newest[1].is_number_unsigned());
    // With reverse=true the count is taken from the oldest end, giving n = 1 and 2. The tokens
    // asked for turn each entry into an object with the message inside.
    const json oldest =
        get("/v2/history/sub-key/demo-sub/channel/ch?count=2&reverse=true&include_token=true").asJson();
    ASSERT_EQ(oldest[0].size(), 2u);
    EXPECT_EQ(oldest[0][0]["message"], json({{"n", 1}}));
    EXPECT_TRUE(oldest[0][0]["timetoken"].is_number_unsigned());
    const json all = get("/v2/history/sub-key/demo-sub/channel/ch").asJson();
    EXPECT_EQ(all[0].size(), 4u);  // the store=0 one is not kept for history
    EXPECT_EQ(get("/v2/history/sub-key/demo-sub/channel/none").asJson(), json::parse("[[],0,0]"));

    // Version 3 also takes the newest messages when max cuts the list, and a channel without
    // messages is left out of the answer rather than listed empty.
    const json v3 = get("/v3/history/sub-key/demo-sub/channel/ch,none?max=1").asJson();
    EXPECT_EQ(v3["status"], 200);
    EXPECT_EQ(v3["error"], false);
    ASSERT_EQ(v3["channels"].size(), 1u);
    EXPECT_EQ(v3["channels"]["ch"][0]["message"], json::array({"posted"}));
    EXPECT_TRUE(v3["channels"]["ch"][0]["timetoken"].is_string());
    // Entries run from oldest to newest, so with room for all four the first is n = 1, and its
    // uuid is the name passed to the in-process publish.
    EXPECT_EQ(get("/v3/history/sub-key/demo-sub/channel/ch?max=5").asJson()["channels"]["ch"][0]["uuid"],
              "machine-1");
}

TEST_F(RealtimeServerTest, MalformedOrOversizedRequestsAreRefusedWithTheServicesAnswers) {
    start();
    // At 33 KiB the text is just over the limit of 32 KiB. It is sent both ways: in the address,
    // which gives 414, and in a body, which gives 413.
    const std::string big = std::string(33 * 1024, 'x');
    struct Case {
        const char* name;
        QByteArray method;
        std::string path;
        QByteArray body;
        int status;
        std::string answerStart;
    };
    const Case cases[] = {
        {"wrong publish key", "GET", "/publish/other/demo-sub/0/ch/0/1", {}, 400, "[0,\"Invalid Key\""},
        {"wrong subscribe key", "GET", "/v2/subscribe/other/ch/0?tt=0", {}, 400, "{"},
        {"not JSON", "GET", "/publish/demo-pub/demo-sub/0/ch/0/%7Bnope", {}, 400, "[0,\"Invalid JSON\""},
        {"bad percent-coding", "GET", "/publish/demo-pub/demo-sub/0/ch/0/%ZZ", {}, 400, "[0,"},
        {"GET past 32 KiB", "GET", "/publish/demo-pub/demo-sub/0/ch/0/%22" + big + "%22", {}, 414, "{"},
        {"POST past 32 KiB", "POST", "/publish/demo-pub/demo-sub/0/ch/0",
         QByteArray::fromStdString("\"" + big + "\""), 413, "[0,\"Message Too Large\""},
        {"groups only", "GET", "/v2/subscribe/demo-sub/,/0?tt=0", {}, 400, "{"},
        {"bad cursor", "GET", "/v2/subscribe/demo-sub/ch/0?tt=soon", {}, 400, "{"},
        {"bad count", "GET", "/v2/history/sub-key/demo-sub/channel/ch?count=x", {}, 400, "{"},
        {"unknown address", "GET", "/v9/anything", {}, 404, "{"},
    };
    for (const Case& c : cases) {
        const HttpResult result = http(c.method, url(c.path), c.body);
        EXPECT_EQ(result.status, c.status) << c.name;
        // Only the start of the answer is compared. It is enough to tell the array form of publish
        // errors, "[0,", from the object form of the other calls.
        EXPECT_EQ(result.body.left(static_cast<qsizetype>(c.answerStart.size())).toStdString(), c.answerStart)
            << c.name;
    }
    // None of the refused publishes on ch left anything behind.
    EXPECT_EQ(get("/v2/history/sub-key/demo-sub/channel/ch").asJson()[0], json::array());
    EXPECT_EQ(get("/v2/presence/sub-key/demo-sub/channel/a,b/leave?uuid=t").asJson(),
              json({{"status", 200}, {"action", "leave"}, {"message", "OK"}, {"service", "Presence"}}));
}

TEST_F(RealtimeServerTest, TextThatIsNotUtf8IsRefusedNeverStoredAndTheServiceGoesOn) {
    start();
    const uint64_t cursor = handshake("ch");
    // This poll stays open through all the bad requests below, so a refused message that was still
    // delivered would finish it.
    QNetworkReply* waiting = poll("ch", cursor);
    struct Case {
        const char* name;
        std::string path;
        std::string answerStart;
    };
    // The byte FF never occurs in UTF-8, E0 opens a sequence of three bytes that is cut short
    // here, and ED A0 80 would encode a surrogate, U+D800, which UTF-8 does not allow.
    const Case cases[] = {
        {"publisher uuid", "/publish/demo-pub/demo-sub/0/ch/0/%22hi%22?uuid=%FF", "{"},
        {"cut-short uuid", "/publish/demo-pub/demo-sub/0/ch/0/%22hi%22?uuid=abc%E0", "{"},
        {"publish channel", "/publish/demo-pub/demo-sub/0/chan%FF/0/%22hi%22?uuid=p",
         "[0,\"Invalid Arguments\""},
        {"message text", "/publish/demo-pub/demo-sub/0/ch/0/%22%ED%A0%80%22?uuid=p", "[0,\"Invalid JSON\""},
        {"subscribe channel", "/v2/subscribe/demo-sub/chan%FF/0?tt=0&uuid=t", "{"},
        {"history v2 channel", "/v2/history/sub-key/demo-sub/channel/chan%FF", "{"},
        {"history v3 channel", "/v3/history/sub-key/demo-sub/channel/chan%FF", "{"},
    };
    for (const Case& c : cases) {
        const HttpResult result = get(c.path);
        EXPECT_EQ(result.status, 400) << c.name;
        EXPECT_EQ(result.body.left(static_cast<qsizetype>(c.answerStart.size())).toStdString(), c.answerStart)
            << c.name << ": " << result.body.toStdString();
    }
    // Nothing reached the waiting subscriber or the history, and both still work.
    EXPECT_EQ(get("/v3/history/sub-key/demo-sub/channel/ch").asJson()["channels"], json::object());
    EXPECT_FALSE(waiting->isFinished());
    // A valid publish now releases the poll, and its answer holds this message alone, so nothing
    // refused was queued before it.
    EXPECT_EQ(get(publishPath("ch", "%22ok%22")).status, 200);
    const json delivered = finish(waiting).asJson();
    ASSERT_EQ(delivered["m"].size(), 1u);
    EXPECT_EQ(delivered["m"][0]["d"], "ok");
}

TEST_F(RealtimeServerTest, SignatureMatchesTheSdkVectors) {
    using sim::realtime::signatureV2;
    // The arguments are the secret, method, publish key, path, query and body; a GET signs an
    // empty body. These vectors pass the query ready-made, with its parameters sorted by name.
    EXPECT_EQ(signatureV2(
                  "mySecretKey", "GET", "myPublishKey", "/v2/auth/audit/sub-key/mySubscribeKey",
                  "channel=ch1&pnsdk=PubNub-JS-Nodejs%2FsuchJavascript&timestamp=1317427200&uuid=myUUID", ""),
              "v2.I7AFqanrAAtwVfvLHyKECTWw7UcZmwbRnwENpXdGB9E");
    EXPECT_EQ(
        signatureV2(
            "sec-c-YTYxNzVjYzctNDY2MS00N2NmLTg2NjYtNGRlNWY1NjMxMDBm", "POST",
            "pub-c-cdea0ef1-c571-4b72-b43f-ff1dc8aa4c5d",
            "/v3/pam/sub-c-4757f09c-c3f2-11e9-9d00-8a58a5558306/grant",
            "pnsdk=PubNub-Go%2F4.6.5&timestamp=1583755527&uuid=pn-f1df31f1-6ba9-49e1-ae72-084c15404302",
            R"({"ttl":10,"permissions":{"resources":{"channels":{},"groups":{},"users":{"u1":7,"u2":7},"spaces":{"s1":31,"s2":31}},"patterns":{"channels":{},"groups":{},"users":{"^u-[0-9a-f]*$":15},"spaces":{"^s-[0-9a-f]*$":27}},"meta":{}}})"),
        "v2.Dd2YCsd-Ds_fFpGyuHIetndf2UrgZ-FTwcLggcPfx98");
    // Our own regression vector; the query as received is decoded and re-encoded before signing.
    const auto query =
        sim::realtime::parseQuery("uuid=app-user-1&timestamp=1700000000&pnsdk=Laundry-CPP%2F0.1&seqn=1");
    // Checked before the result is dereferenced below.
    ASSERT_TRUE(query);
    EXPECT_EQ(signatureV2("demo-secret", "GET", "demo-pub",
                          "/publish/demo-pub/demo-sub/0/machine-42/0/"
                          "%7B%22state%22%3A%22running%22%2C%22left_s%22%3A300%7D",
                          sim::realtime::signedQuery(*query), ""),
              "v2.kHLzziImRJ0Q34JxLz49g-ooxRU7MYK-ZvErKce8zoc");
}

TEST_F(RealtimeServerTest, SignedRequestsAreAdmittedInEveryFormClientsSend) {
    RealtimeOptions options;
    options.secretKey = "demo-secret";
    start(options);
    // Builds a complete address for one request. The signature is computed over the other
    // parameters and appended last, as it cannot cover itself.
    auto signedUrl = [&](const std::string& method, const std::string& path, const std::string& body,
                         bool legacy = false) {
        const std::string query = "pnsdk=X%2F1&timestamp=1700000000&uuid=u";
        std::string signature =
            sim::realtime::signatureV2("demo-secret", method, "demo-pub", path, query, body);
        // The legacy form is an HMAC-SHA256 over subscribe key, publish key, path and query,
        // joined by line breaks. Neither method nor body goes into it, and it has no "v2." in
        // front. It replaces the signature computed above.
        if (legacy) {
            const auto q = sim::realtime::parseQuery(query);
            signature = QMessageAuthenticationCode::hash(
                            QByteArray::fromStdString("demo-sub\ndemo-pub\n" + path + "\n" +
                                                      sim::realtime::signedQuery(*q)),
                            "demo-secret", QCryptographicHash::Sha256)
                            .toBase64(QByteArray::Base64UrlEncoding)
                            .toStdString();
        }
        return url(path + "?" + query + "&signature=" + signature);
    };
    const std::string tilde =
        "/publish/demo-pub/demo-sub/0/ch/0/%22%7Ex%22";  // "~" encoded, as our client does
    EXPECT_EQ(http("GET", signedUrl("GET", tilde, "")).status, 200);
    EXPECT_EQ(http("GET", signedUrl("GET", "/publish/demo-pub/demo-sub/0/ch/0/1", "")).status, 200);
    const std::string post = "/publish/demo-pub/demo-sub/0/ch/0";
    EXPECT_EQ(http("POST", signedUrl("POST", post, "2"), "2").status, 200);
    // The second accepted way to sign a POST: as if it were a GET with an empty body.
    EXPECT_EQ(http("POST", signedUrl("GET", post, ""), "3").status, 200);
    // The method is left empty because the legacy form does not use it.
    EXPECT_EQ(http("POST", signedUrl("", post, "", true), "4").status, 200);
    // A parameter the signature does not cover, a changed body, no signature at all.
    EXPECT_EQ(http("GET", signedUrl("GET", "/v2/subscribe/demo-sub/ch/0", "") + "&tt=0").status, 403);
    // Signed over the body "2" but sent with "5".
    const HttpResult tampered = http("POST", signedUrl("POST", post, "2"), "5");
    EXPECT_EQ(tampered.status, 403);
    EXPECT_EQ(tampered.asJson()["message"], "Signature does not match");
    const HttpResult plain = get("/v2/subscribe/demo-sub/ch/0?tt=0&uuid=u");
    EXPECT_EQ(plain.status, 403);
    EXPECT_EQ(plain.asJson()["service"], "Access Manager");
}

TEST_F(RealtimeServerTest, AuthKeyMustComeWithEveryRequestWhenConfigured) {
    RealtimeOptions options;
    options.authKey = "tok-1";
    start(options);
    EXPECT_EQ(get("/v2/subscribe/demo-sub/ch/0?tt=0&uuid=u&auth=tok-1").status, 200);
    EXPECT_EQ(get("/v2/subscribe/demo-sub/ch/0?tt=0&uuid=u&auth=tok-2").status, 403);
    // A missing key is refused with the same status as a wrong one.
    EXPECT_EQ(get("/v2/history/sub-key/demo-sub/channel/ch?uuid=u").status, 403);
    // The time call is outside the check and answers without a key.
    EXPECT_EQ(get("/time/0").status, 200);
}

TEST_F(RealtimeServerTest, PollOfAClientThatLeftIsDroppedWithoutWritingToIt) {
    start();
    const uint64_t cursor = handshake("a");
    QNetworkReply* held = poll("a", cursor);
    ASSERT_TRUE(pumpUntil([&] { return server->heldPolls() == 1; }));
    held->abort();
    // This reply never goes to finish, so the test has to release it itself.
    held->deleteLater();
    // The server learns of the closed connection only while events are processed. Publishing
    // before that would still find the poll in place.
    ASSERT_TRUE(pumpUntil([&] { return server->heldPolls() == 0; }));
    server->publish("a", {{"n", 1}}, "");
    // The dropped poll used nothing up: the same cursor still brings the message.
    const json answer = finish(poll("a", cursor)).asJson();
    EXPECT_EQ(answer["m"][0]["d"], json({{"n", 1}}));
}

TEST_F(RealtimeServerTest, OnePublishAnswersEverySubscriberWaitingOnItsChannel) {
    start();
    const uint64_t cursor = handshake("shared");
    // One network manager each: a manager keeps at most six connections to a host.
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    // A reply is a child of the manager that made it, so the managers have to stay alive until the
    // last reply has been read.
    std::vector<QNetworkReply*> polls;
    for (int i = 0; i < 50; ++i) {
        // Even subscribers also listen on a channel of their own, so the publish has to find polls
        // on one channel as well as polls on two.
        const std::string channels = i % 2 ? "shared" : "shared,own" + std::to_string(i);
        managers.push_back(std::make_unique<QNetworkAccessManager>());
        polls.push_back(managers.back()->get(QNetworkRequest(
            QUrl(QString::fromStdString(url("/v2/subscribe/demo-sub/" + channels + "/0?tt=" +
                                            std::to_string(cursor) + "&uuid=s" + std::to_string(i)))))));
    }
    // All fifty must be held first; a late one would be answered from stored messages instead of
    // by the publish.
    ASSERT_TRUE(pumpUntil([&] { return server->heldPolls() == 50; }));
    server->publish("shared", {{"to", "all"}}, "");
    for (QNetworkReply* reply : polls) EXPECT_EQ(finish(reply).asJson()["m"][0]["d"], json({{"to", "all"}}));
}

TEST_F(RealtimeServerTest, StoppedServiceListensAgainOnItsPortWithItsMessages) {
    start();
    const quint16 port = server->port();
    server->publish("ch", {{"n", 1}}, "");
    server->stop();
    // Status 0 means that no HTTP answer came at all, as nothing listens on the port.
    EXPECT_EQ(http("GET", "http://127.0.0.1:" + std::to_string(port) + "/time/0").status, 0);
    // Publishing in process works while the service is stopped, and the message is stored for the
    // history read below.
    server->publish("ch", {{"n", 2}}, "");
    // Listening again takes the earlier port, so addresses that clients already hold stay valid.
    ASSERT_EQ(server->listen(), port);
    EXPECT_EQ(get("/v2/history/sub-key/demo-sub/channel/ch").asJson()[0],
              json::parse(R"([{"n":1},{"n":2}])"));
}

TEST_F(RealtimeServerTest, InProcessListenerHearsEveryMessageWhileItsTokenIsKept) {
    start();
    std::vector<json> heard;
    // The callback is called as long as the returned token exists. It writes to heard by
    // reference, so heard is declared first and outlives it.
    auto token =
        server->watch("ch", [&](const sim::realtime::StoredMessage& m) { heard.push_back(m.message); });
    get(publishPath("ch", "%5B1%5D"));
    server->publish("ch", "two", "");
    server->publish("other", 3, "");
    token.reset();
    server->publish("ch", 4, "");
    // Messages sent over HTTP and in process are both heard, in order. The 3 went to another
    // channel, and the 4 came after the token was given up.
    EXPECT_EQ(heard, (std::vector<json>{json::array({1}), "two"}));
}

}  // namespace
