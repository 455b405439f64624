// The request frame against a scripted loopback back-end: the exact body and headers, each
// failure branch, the callback called once, the token rule, secrets kept off the console.
#include <gtest/gtest.h>

#include <limits>

#include <QHttpServer>
#include <QTcpServer>

#include "app_fixture.h"
#include "class/myapp.h"
#include "lib_api.h"

namespace app {

namespace {

// One request as it reached the server. The handler overwrites it each time, so a test must read
// it before it makes the next call.
struct Seen {
    std::string body, contentType, language, authorization, method;
};

class ApiTest : public AppFixture {
protected:
    // The base SetUp runs first. myapp is a global shared by the tests, so it is reset here and a
    // token or address set by an earlier test cannot leak into this one.
    void SetUp() override {
        AppFixture::SetUp();
        myapp = MyApp{};
        myapp.auKey = "AUTHKEY0123";
        // ApiURL below ends at "/apis/", so the version segment in this route has to be added by
        // the code under test. The last path segment picks the reply.
        server.route("/apis/frothlyv1.1/<arg>", [this](const QString& endpoint, const QHttpServerRequest& r) {
            // The values are assigned by position and must follow the field order of Seen: body,
            // content type, language, authorization, method.
            seen = {r.body().toStdString(), r.value("Content-Type").toStdString(),
                    r.value("Accept-Language").toStdString(), r.value("Authorization").toStdString(),
                    r.method() == QHttpServerRequest::Method::Post ? "POST" : "OTHER"};
            auto it = replies.find(endpoint.toStdString());
            // An endpoint without a script gets a plain success, so tests that look just at the
            // request need no reply of their own.
            if (it == replies.end()) return QHttpServerResponse(QByteArray(R"({"Status":"success"})"));
            return QHttpServerResponse("application/json", QByteArray::fromStdString(it->second.second),
                                       static_cast<QHttpServerResponse::StatusCode>(it->second.first));
        });
        // Port 0 lets the system pick a free port; the one it picked goes into ApiURL.
        port = server.listen(QHostAddress::LocalHost, 0);
        ASSERT_GT(port, 0);
        myapp.ApiURL = "http://127.0.0.1:" + std::to_string(port) + "/apis/";
    }
    // Calls and waits for the answer; returns how many times the callback ran (and the last answer).
    int call(const std::string& endpoint, const json& params) {
        int calls = 0;
        apiCall(endpoint, params, [&](const json& a) {
            calls += 1;
            answer = a;
        });
        // The result is not checked here. If no answer comes, the count stays 0 and the caller's
        // comparison with 1 reports it.
        pumpUntil([&] { return calls > 0; });
        runtime->advance(50);  // a second call would show up here
        return calls;
    }

    QHttpServer server;
    quint16 port = 0;
    Seen seen;
    std::map<std::string, std::pair<int, std::string>> replies;  // endpoint -> status, body
    json answer;
};

}  // namespace

TEST_F(ApiTest, SendsTheFormBodyAndTheThreeHeaders) {
    // One value for each rule of the encoding. In "a&b=c d" the & becomes %26, the = becomes %3D
    // and the space becomes +. Each Thai letter is three UTF-8 bytes and so three escapes. The dot
    // of 1.5 becomes %2E, and a null leaves its pair out altogether. The & at the end of each
    // expected pair keeps "count=12&" from matching a longer number.
    json params = {
        {"username", "a&b=c d"}, {"name", "สมชาย"}, {"count", 12}, {"price", 1.5}, {"absent", nullptr}};
    ASSERT_EQ(call("memberlogin", params), 1);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.language, "en-US");
    EXPECT_EQ(seen.authorization, "AUTHKEY0123");
    // Pairs are in no defined order: check each, and that every one ends with "&".
    for (const char* pair : {"username=a%26b%3Dc+d&", "name=%E0%B8%AA%E0%B8%A1%E0%B8%8A%E0%B8%B2%E0%B8%A2&",
                             "count=12&", "price=1%2E5&"})
        EXPECT_NE(seen.body.find(pair), std::string::npos) << pair << " in " << seen.body;
    EXPECT_EQ(seen.body.find("absent"), std::string::npos);
    EXPECT_EQ(seen.body.back(), '&');
    EXPECT_EQ(answer["Status"], "success");
}

// Answers that arrive but are not usable. None of them may raise an alert, unlike the network
// errors in the next test.
TEST_F(ApiTest, FailureBranches) {
    struct Case {
        int status;
        std::string body;
        json expected;
        bool alert;
    };
    // An HTTP error status gives the failure record whatever the body says, even for 500 with a
    // valid success. With status 200 the body must be a JSON object, so the list [1,2,3] fails
    // too. The last two are objects and reach the callback unchanged, with their own "error" field
    // or spelling of "Success".
    const Case cases[] = {
        {502, "<html>Bad gateway</html>", failureRecord(), false},
        {500, R"({"Status":"success"})", failureRecord(), false},
        {504, "", failureRecord(), false},
        {200, "[1,2,3]", failureRecord(), false},
        {200, R"({"error":"boom","Status":"fail"})", json{{"error", "boom"}, {"Status", "fail"}}, false},
        {200, R"({"Status":"Success","Message":"x"})", json{{"Status", "Success"}, {"Message", "x"}}, false},
    };
    for (const auto& c : cases) {
        replies["x"] = {c.status, c.body};
        runtime->natives().setActivityIndicator(true);
        ASSERT_EQ(call("x", json::object()), 1) << c.status << " " << c.body;
        EXPECT_EQ(answer, c.expected) << c.status << " " << c.body;
        EXPECT_TRUE(runtime->natives().alerts().empty());
    }
}

// Two ways to get no answer: a connection to port 1, where no server is expected, and a server
// that stays silent until the time limit ends the request. Both must end in the same record and
// one alert.
TEST_F(ApiTest, NetworkErrorsAlertOnceAndFail) {
    QTcpServer silent;  // accepts and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // The silent server would otherwise hold the test for the normal limit. The setting outlives
    // this test, so it is put back below.
    setApiTimeoutMs(300);
    const std::string bases[] = {"http://127.0.0.1:1/apis/",
                                 "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/apis/"};
    for (const auto& base : bases) {
        myapp.ApiURL = base;
        // Switched on first, so that the check below shows the failure path switching it off.
        runtime->natives().setActivityIndicator(true);
        ASSERT_EQ(call("memberlogin", json::object()), 1) << base;
        EXPECT_EQ(answer, failureRecord());
        EXPECT_FALSE(runtime->natives().activityIndicator());
        ASSERT_EQ(runtime->natives().alerts().size(), 1u) << base;
        // Closes the alert, so the next round starts with none and its count of 1 is exact.
        runtime->natives().answer(1);
    }
    setApiTimeoutMs(90000);
    auto lines = console();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Network error!"), 2);
}

TEST_F(ApiTest, TokenOperationsSendTheSessionTokenAndTheConsoleMasksSecrets) {
    myapp.session_token = "SESSIONTOKEN";
    int calls = 0;
    // The caller passes a stale mem_token on purpose: the session token must take its place in the
    // body.
    api::changePass({{"oldpassword", "OLDSECRET"}, {"newpassword", "NEWSECRET"}, {"mem_token", "stale"}},
                    [&](const json&) { calls += 1; });
    ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
    EXPECT_NE(seen.body.find("mem%5Ftoken=SESSIONTOKEN&"), std::string::npos);
    EXPECT_EQ(seen.body.find("stale"), std::string::npos);
    for (const auto& line : console())
        for (const char* secret : {"SESSIONTOKEN", "OLDSECRET", "NEWSECRET", "AUTHKEY0123"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;

    // Without a session token the caller's own mem_token is dropped, not sent as it is, so the
    // body holds mem_id alone.
    myapp.session_token.reset();
    calls = 0;
    api::getMylist({{"mem_id", 7}, {"mem_token", "stale"}}, [&](const json&) { calls += 1; });
    ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
    EXPECT_EQ(seen.body, "mem%5Fid=7&");  // every byte but letters, digits and space is escaped
}

// Checks the integer limits on formBody directly, without a server. The largest uint64 ends in 615
// and would round to 616 as a double. 2^63 is one above the largest int64 and would turn negative
// if read as signed. A minus sign is escaped as %2D.
TEST(FormBodyTest, NumbersKeepTheirValueAtTheEdgesOfTheirTypes) {
    struct Case {
        json value;
        std::string text;
    };
    const Case cases[] = {
        {json(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        {json(uint64_t{1} << 63), "9223372036854775808"},
        {json(std::numeric_limits<int64_t>::min()), "%2D9223372036854775808"},
        {json(-1), "%2D1"},
        {json(0), "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(formBody({{"n", c.value}}), "n=" + c.text + "&") << c.value;
}

}  // namespace app
