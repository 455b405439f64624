// The back-end's gatekeeping: key, token, member, method, size, unknown endpoints and bad
// input all end in a clear refusal and never in data or a half-written change.
#include "sim/backend/database.h"
#include "sim_support.h"

using namespace simtest;

// Sends faulty requests to the world's back-end over HTTP and checks the status code together with
// the JSON answer. Tests that need a member sign in first and reuse that id and token, so the
// refusal comes from the fault being tried and not from a missing login. The http helper leaves
// method, headers and body to the test, while post, api and memberApi take just an endpoint and
// its parameters. The class adds nothing to WorldTest but a suite name.
class ApiRouterTest : public WorldTest {};

TEST_F(ApiRouterTest, AWrongOrMissingKeyGetsNoData) {
    const std::map<std::string, std::string> params = {{"username", "demo"}, {"password", "demo1234"}};
    for (const QByteArray& key : {QByteArray("not-the-key"), QByteArray()}) {
        auto headers = authHeaders();
        // Replaces only the key and keeps the other usual headers. The second round sends an empty
        // value rather than leaving the entry out of the map.
        headers["Authorization"] = key;
        const HttpResult result = http("POST", apiUrl("memberlogin"), formBody(params), headers);
        EXPECT_EQ(result.status, 401);
        const json answer = result.asJson();
        EXPECT_EQ(answer["Status"], "fail");
        EXPECT_FALSE(answer["Message"].get<std::string>().empty());
        EXPECT_TRUE(answer["ResultValues"].empty());
        EXPECT_FALSE(answer.contains("error"));  // a wrong key signs no member out
    }
}

TEST_F(ApiRouterTest, MemberEndpointsRefuseAMissingOrWrongToken) {
    const auto demo = signIn("demo", "demo1234");
    for (const char* endpoint :
         {"getmemberinfo", "washlist", "accountlist", "messagelist", "checkuseromise"}) {
        // An empty string here means that mem_token is left out altogether. The last variant is a
        // real token with one character added, which a comparison of prefixes would let through.
        for (const std::string& token : {std::string(), std::string("forged-token"), demo.token + "x"}) {
            std::map<std::string, std::string> params = {{"mem_id", demo.id}, {"mem_type", "1"}};
            if (!token.empty()) params["mem_token"] = token;
            const HttpResult result = post(endpoint, params);
            EXPECT_EQ(result.status, 401) << endpoint;
            EXPECT_EQ(result.asJson()["Status"], "fail") << endpoint;
            EXPECT_EQ(result.asJson()["error"], "invalid_token") << endpoint;
            EXPECT_TRUE(result.asJson()["ResultValues"].empty()) << endpoint;
        }
    }
}

TEST_F(ApiRouterTest, AMemberCannotActForAnotherMember) {
    const auto demo = signIn("demo", "demo1234");
    const auto somchai = signIn("somchai", "somchai1234");
    // The token is genuine but belongs to demo while the id is somchai's, hence 403 and not the
    // 401 of an unknown token.
    const HttpResult result = post("getmemberinfo", {{"mem_id", somchai.id}, {"mem_token", demo.token}});
    EXPECT_EQ(result.status, 403);
    EXPECT_EQ(result.asJson()["Status"], "fail");
    EXPECT_TRUE(result.asJson()["ResultValues"].empty());
}

TEST_F(ApiRouterTest, UnknownEndpointIs404AndWrongMethodIs405) {
    const HttpResult unknown = post("nosuchendpoint", {});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.asJson()["Status"], "fail");

    // memberlogin exists, so the method alone is at fault, and the allow header has to name the
    // one that works.
    const HttpResult get = http("GET", apiUrl("memberlogin"), {}, authHeaders());
    EXPECT_EQ(get.status, 405);
    EXPECT_EQ(get.headers.at("allow"), "POST");
    EXPECT_EQ(get.asJson()["Status"], "fail");

    EXPECT_EQ(http("GET", setting("backend.url_pro") + "elsewhere").status, 404);
}

TEST_F(ApiRouterTest, ABodyOverOneMegabyteIs413) {
    // The password value alone is 1024 * 1024 = 1048576 bytes; the 23 characters before it and the
    // closing & bring the body to 1048600, 24 bytes over one megabyte.
    const QByteArray big = "username=demo&password=" + QByteArray(1024 * 1024, 'a') + "&";
    const HttpResult result = http("POST", apiUrl("memberlogin"), big, authHeaders());
    EXPECT_EQ(result.status, 413);
    EXPECT_EQ(result.asJson()["Status"], "fail");
    // The server is still there for the next request.
    EXPECT_EQ(api("memberlogin", {{"username", "demo"}, {"password", "demo1234"}})["Status"], "success");
}

TEST_F(ApiRouterTest, MissingAndMalformedParametersAreNamedInTheMessage) {
    const auto demo = signIn("demo", "demo1234");
    struct Case {
        const char* endpoint;
        std::map<std::string, std::string> params;
        const char* named;
    };
    // Each row pairs a request with the parameter its message must name. "1x" starts with a digit,
    // so parsing that stops at the first bad character would take it for 1; "95" is a proper
    // number but no latitude, which ends at 90.
    const Case cases[] = {
        {"memberlogin", {{"username", "demo"}}, "password"},
        {"washstart", {}, "asset_id"},
        {"washstart", {{"asset_id", "1x"}}, "asset_id"},
        {"nearbylist", {{"lat", "north"}, {"long", "100.5"}}, "lat"},
        {"nearbylist", {{"lat", "95"}, {"long", "100.5"}}, "lat"},
        {"readmessage", {{"message_id", ""}}, "message_id"},
        {"requestpaymemtcredit", {{"amount", "100.5"}, {"paymenttype", "9"}}, "amount"},
    };
    for (const Case& c : cases) {
        auto params = c.params;
        // Login is the one endpoint here that takes no token. The others get valid credentials,
        // since without them the answer would be 401 before any parameter was looked at.
        if (std::string(c.endpoint) != "memberlogin") {
            params["mem_id"] = demo.id;
            params["mem_token"] = demo.token;
        }
        const HttpResult result = post(c.endpoint, params);
        EXPECT_EQ(result.status, 400) << c.endpoint;
        const json answer = result.asJson();
        EXPECT_EQ(answer["Status"], "fail") << c.endpoint;
        EXPECT_NE(answer["Message"].get<std::string>().find(c.named), std::string::npos) << answer.dump();
    }
}

TEST_F(ApiRouterTest, ABodyThatIsNotUtf8IsRefused) {
    // The body itself is plain ASCII; only after percent decoding do the bytes FF and FE appear,
    // which never occur in UTF-8. The check therefore has to look at decoded values.
    const HttpResult result =
        http("POST", apiUrl("memberlogin"), "username=%FF%FE&password=x&", authHeaders());
    EXPECT_EQ(result.status, 400);
    EXPECT_EQ(result.asJson()["Status"], "fail");
}

TEST_F(ApiRouterTest, MessagesFollowTheMembersLanguage) {
    const auto demo = signIn("demo", "demo1234");
    // 999 is well formed, unlike "1x" above, so it passes the parameter check and fails at the
    // machine lookup. The same request is repeated after inputlanguage, so the stored language is
    // what changes the text.
    const json english = memberApi(demo, "washstart", {{"asset_id", "999"}});
    EXPECT_EQ(english["Message"], "This machine was not found.");
    ASSERT_EQ(memberApi(demo, "inputlanguage", {{"lang", "th"}})["Status"], "success");
    const json thai = memberApi(demo, "washstart", {{"asset_id", "999"}});
    EXPECT_EQ(thai["Message"], "ไม่พบเครื่องนี้ในระบบ");
}
