// The world's fault switch over loopback: every fault as a client meets it on the back-end, the
// gateway's tokens and the real-time subscribe, the operator's guard, and recovery once cleared.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>

#include "sim/faults/fault_switch.h"
#include "sim/faults/wrong_types.h"
#include "sim/realtime/realtime_server.h"
#include "sim_support.h"

namespace {

using namespace simtest;

class FaultSwitchTest : public WorldTest {
protected:
    // The path has no leading slash, since it is appended directly to the operator address. The
    // key is a parameter so that a test can also send a wrong one.
    HttpResult operatorCall(const QByteArray& method, const std::string& path, const std::string& key) {
        return http(method, setting("world.operator") + path, {},
                    {{"Authorization", QByteArray::fromStdString(key)}});
    }
    // The path reads service/endpoint/fault, for example backend/getbannerfeed/hang. The status is
    // left for the caller to check, because some tests expect a refusal.
    HttpResult setFault(const std::string& path) {
        return operatorCall("POST", "faults/" + path, setting("world.operator_key"));
    }
    // The fault name may be left out: the tests clear with backend/getmemberinfo as well as with
    // backend/getbannerfeed/hang.
    HttpResult clearFault(const std::string& path) {
        return operatorCall("DELETE", "faults/" + path, setting("world.operator_key"));
    }
    // Runs the event loop until the condition holds or five real seconds are over, then evaluates
    // the condition once more to tell which of the two it was. The condition is therefore called
    // at least twice and must not change anything.
    bool pumpUntil(const std::function<bool()>& done) {
        QElapsedTimer real;
        real.start();
        while (!done() && real.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    // The cursor to read from goes in as tt. With "0" the answer comes at once and carries a
    // current cursor; with a cursor that has nothing after it the poll is held.
    std::string subscribeUrl(const std::string& after) const {
        return setting("pubnub.origin") + "/v2/subscribe/" + setting("pubnub.subscribe_key") +
               "/ch-1/0?tt=" + after + "&uuid=t&auth=" + setting("pubnub.auth_key");
    }
};

TEST_F(FaultSwitchTest, EachBackEndFaultReachesTheClientAsNamedAndClearingRestoresTheAnswer) {
    const SignedIn demo = signIn("demo", "demo1234");
    const std::map<std::string, std::string> params{
        {"mem_id", demo.id}, {"mem_token", demo.token}, {"member_type", "1"}};
    struct Case {
        const char* fault;
        int status;
        std::function<void(const HttpResult&)> check;
    };
    // Three rows answer with status 200, so a client that looks only at the status would take them
    // for good; their checks look at the body. An ASSERT inside a check ends only that lambda, and
    // the loop goes on.
    const Case cases[] = {
        {"status-500", 500, [](const HttpResult& r) { EXPECT_EQ(r.asJson().value("Status", ""), "fail"); }},
        {"html-502", 502,
         [](const HttpResult& r) {
             EXPECT_TRUE(r.body.startsWith("<html")) << r.body.toStdString();
             EXPECT_TRUE(r.asJson().is_discarded());
         }},
        {"status-504", 504, [](const HttpResult& r) { EXPECT_EQ(r.asJson().value("Status", ""), "fail"); }},
        {"malformed", 200,
         [](const HttpResult& r) {
             EXPECT_TRUE(r.body.startsWith("{\"")) << r.body.toStdString();
             EXPECT_TRUE(r.asJson().is_discarded()) << r.body.toStdString();
         }},
        {"wrong-types", 200,
         [](const HttpResult& r) {
             const json answer = r.asJson();
             EXPECT_EQ(answer.value("Status", ""), "success");
             ASSERT_TRUE(answer["ResultValues"].is_object()) << answer.dump();
             // The list has become an object, so its first entry is found under the text key "0".
             // The healthy answer at the end of the loop is indexed with the number 0.
             const json& member = answer["ResultValues"]["0"];
             EXPECT_TRUE(member["mb_mem_id"].is_string()) << member.dump();
             EXPECT_TRUE(member["wallet"].is_null()) << member.dump();
         }},
        {"empty", 200, [](const HttpResult& r) { EXPECT_TRUE(r.body.isEmpty()) << r.body.toStdString(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ(setFault(std::string("backend/getmemberinfo/") + c.fault).status, 200);
        const HttpResult faulty = post("getmemberinfo", params);
        EXPECT_EQ(faulty.status, c.status);
        c.check(faulty);
        // Other endpoints are untouched meanwhile.
        EXPECT_EQ(api("getbannerfeed", {{"position", "home_image"}}).value("Status", ""), "success");
        ASSERT_EQ(clearFault("backend/getmemberinfo").status, 200);
        // The same request with the same parameters, so the only difference from the faulty answer
        // is the cleared fault.
        const json healthy = post("getmemberinfo", params).asJson();
        EXPECT_EQ(healthy.value("Status", ""), "success");
        EXPECT_TRUE(healthy["ResultValues"][0]["wallet"].is_object());
    }
}

TEST_F(FaultSwitchTest, CloseDropsTheConnectionMidAnswer) {
    // Measured before the fault is set, as the size that the broken answer has to stay below.
    const qsizetype whole = post("getbannerfeed", {{"position", "home_image"}}).body.size();
    ASSERT_EQ(setFault("backend/getbannerfeed/close").status, 200);
    // send returns while the request is still under way, so the test turns the event loop itself
    // and can watch the reply break off.
    QNetworkReply* reply =
        send("POST", apiUrl("getbannerfeed"), formBody({{"position", "home_image"}}), authHeaders());
    ASSERT_TRUE(pumpUntil([&] { return reply->isFinished(); }));
    EXPECT_NE(reply->error(), QNetworkReply::NoError);
    EXPECT_LT(reply->readAll().size(), whole) << "the whole answer came";
    reply->deleteLater();
}

TEST_F(FaultSwitchTest, HangHoldsTheRequestUntilTheClientGivesUp) {
    ASSERT_EQ(setFault("backend/getbannerfeed/hang").status, 200);
    QNetworkReply* reply =
        send("POST", apiUrl("getbannerfeed"), formBody({{"position", "home_image"}}), authHeaders());
    // Waits until the server counts the request as held. Aborting earlier could end it before the
    // fault had taken hold of it.
    ASSERT_TRUE(pumpUntil([&] { return world->faults().hungRequests() == 1; }));
    EXPECT_FALSE(reply->isFinished());
    reply->abort();
    reply->deleteLater();
    // The server has to notice that the client left and let go of the request; otherwise the count
    // would stay at 1.
    EXPECT_TRUE(pumpUntil([&] { return world->faults().hungRequests() == 0; }));
    ASSERT_EQ(clearFault("backend/getbannerfeed/hang").status, 200);
    EXPECT_EQ(api("getbannerfeed", {{"position", "home_image"}}).value("Status", ""), "success");
}

TEST_F(FaultSwitchTest, GatewayTokensTakeTheFaultsAndTheRestOfTheGatewayDoesNot) {
    const QByteArray basic =
        "Basic " + QByteArray::fromStdString(setting("gateway.public_key_test") + ":").toBase64();
    const QByteArray card = formBody({{"card[name]", "A B"},
                                      {"card[number]", "4242424242424242"},
                                      {"card[security_code]", "123"},
                                      {"card[expiration_month]", "12"},
                                      {"card[expiration_year]", "2030"}});
    // Sends the identical request under the fault and after it, so a different result can only
    // come from the switch.
    auto tokens = [&] {
        return http("POST", setting("gateway.token_host") + "/tokens", card,
                    {{"Authorization", basic}, {"Content-Type", "application/x-www-form-urlencoded"}});
    };
    ASSERT_EQ(setFault("gateway/tokens/html-502").status, 200);
    EXPECT_EQ(tokens().status, 502);
    // Asked while the tokens fault is still set: the fault belongs to one endpoint and not to the
    // whole gateway.
    EXPECT_EQ(http("GET", setting("gateway.website")).status, 200);
    ASSERT_EQ(clearFault("gateway/tokens").status, 200);
    const HttpResult healthy = tokens();
    EXPECT_EQ(healthy.status, 200) << healthy.body.toStdString();
    EXPECT_EQ(healthy.asJson().value("object", ""), "token");
}

TEST_F(FaultSwitchTest, SubscribeRefusedWith403UntilCleared) {
    ASSERT_EQ(setFault("realtime/subscribe/status-403").status, 200);
    const HttpResult refused = http("GET", subscribeUrl("0"));
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.asJson().value("message", ""), "Forbidden");
    ASSERT_EQ(clearFault("realtime/subscribe").status, 200);
    EXPECT_EQ(http("GET", subscribeUrl("0")).status, 200);
}

TEST_F(FaultSwitchTest, RealtimeRestartDropsHeldPollsAndKeepsWhatWasStored) {
    const json handshake = http("GET", subscribeUrl("0")).asJson();
    // The cursor from before the message. It is used twice: now to read the message, and after the
    // restart to show that it was kept.
    const std::string cursor = handshake["t"]["t"].get<std::string>();
    world->realtime().publish("ch-1", {{"kept", true}}, "machine");
    // Reading the message yields a cursor just behind it. A poll from there has nothing to return,
    // which is what makes the server hold it.
    const std::string afterMessage = http("GET", subscribeUrl(cursor)).asJson()["t"]["t"].get<std::string>();
    // A plain socket, so that no client library retries the dropped poll behind the test's back.
    QTcpSocket held;
    const QUrl url(QString::fromStdString(subscribeUrl(afterMessage)));
    held.connectToHost("127.0.0.1", static_cast<quint16>(url.port()));
    ASSERT_TRUE(held.waitForConnected(5000));
    // With scheme and authority removed, path and query remain, which is what an HTTP request line
    // wants. The empty line at the end completes the request.
    held.write("GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // The restart must meet a poll that is really held, so the test waits for the server to count
    // it.
    ASSERT_TRUE(pumpUntil([&] { return world->realtime().heldPolls() == 1; }));

    ASSERT_EQ(setFault("realtime/restart").status, 200);
    ASSERT_TRUE(pumpUntil([&] { return held.state() == QAbstractSocket::UnconnectedState; }));
    // The connection closes without a single byte of an answer, not even an error status.
    EXPECT_TRUE(held.readAll().isEmpty());
    EXPECT_EQ(world->realtime().heldPolls(), 0u);
    // Listening again on the same port, with the message still there for a client catching up.
    const json caughtUp = http("GET", subscribeUrl(cursor)).asJson();
    // The same address as before works, so the port is unchanged, and the old cursor still finds
    // the one message.
    ASSERT_EQ(caughtUp["m"].size(), 1u) << caughtUp.dump();
    EXPECT_EQ(caughtUp["m"][0]["d"], json({{"kept", true}}));
}

TEST_F(FaultSwitchTest, TheSwitchTakesOnlyTheOperatorKeyAndFaultsThatFitTheService) {
    // The back-end's own key is valid for the back-end but does not open the switch.
    EXPECT_EQ(operatorCall("POST", "faults/backend/washlist/hang", setting("backend.auth_key")).status, 401);
    // An unknown fault and a known one that the service does not take both give 400: status-403
    // works on the subscribe but not on the back-end, hang the other way round. An unknown service
    // or endpoint gives 404.
    EXPECT_EQ(setFault("backend/washlist/on-fire").status, 400);
    EXPECT_EQ(setFault("backend/washlist/status-403").status, 400);
    EXPECT_EQ(setFault("realtime/subscribe/hang").status, 400);
    EXPECT_EQ(setFault("moon/washlist/hang").status, 404);
    EXPECT_EQ(setFault("realtime/history/status-403").status, 404);
    EXPECT_EQ(setFault("gateway/charges/hang").status, 404);
    // None of the refused calls may leave a fault behind.
    EXPECT_TRUE(world->faults().all().empty());

    ASSERT_EQ(setFault("backend/washlist/empty").status, 200);
    const json listed = operatorCall("GET", "faults", setting("world.operator_key")).asJson();
    EXPECT_EQ(listed["ResultValues"],
              json::array({{{"service", "backend"}, {"endpoint", "washlist"}, {"fault", "empty"}}}));
}

TEST(WrongTypesTest, NumbersBecomeTextListsBecomeObjectsAndNestedRecordsNull) {
    const json answer = {
        {"Status", "success"},
        {"Message", "ok"},
        {"ResultValues",
         json::array(
             {{{"id", 7}, {"name", "A"}, {"wallet", {{"credit", 5}}}, {"tags", json::array({1, 2})}}})}};
    // Traced through: id 7 becomes "7", the name is text already and stays, the wallet record
    // becomes null, and the tags [1, 2] become {"0": "1", "1": "2"}. Status and Message are left
    // alone, so the answer still claims success.
    const json expected = {
        {"Status", "success"},
        {"Message", "ok"},
        {"ResultValues",
         {{"0", {{"id", "7"}, {"name", "A"}, {"wallet", nullptr}, {"tags", {{"0", "1"}, {"1", "2"}}}}}}}};
    EXPECT_EQ(sim::faults::withWrongTypes(answer), expected);
    // Here ResultValues is a record itself and not a list, so it is replaced by null as a whole.
    const json record = {{"Status", "success"}, {"ResultValues", {{"link", "x"}}}};
    EXPECT_TRUE(sim::faults::withWrongTypes(record)["ResultValues"].is_null());
}

}  // namespace
