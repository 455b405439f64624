// Text from outside at every edge of the world: a form field, a path part, a query or a JSON
// body that is not UTF-8 is refused with a 400 JSON answer, nothing of it is stored, and a
// handler that fails answers 500 without ending its server.
#include <QUrl>
#include "sim/http/http_server.h"
#include "sim_support.h"

using namespace simtest;

namespace {

// Adds nothing to the base; it gives these tests a suite name of their own.
class EdgeTextTest : public WorldTest {};

TEST_F(EdgeTextTest, AFormFieldCutShortOrNotUtf8IsRefusedAndTheAccountStaysUsable) {
    const QByteArray valid = formBody({{"username", "nok"},
                                       {"email", "nok@example.com"},
                                       {"password", "secret66"},
                                       {"first_name", "Nok"},
                                       {"last_name", "Kaew"}});
    // Each ending breaks UTF-8 in its own way: %E0 opens a three-byte sequence that is cut short,
    // %FF never occurs in UTF-8, %ED%A0%80 encodes the surrogate U+D800, and %C0%AF is an overlong
    // form of "/".
    for (const QByteArray broken : {"username=abc%E0", "first_name=abc%E0", "last_name=abc%E0",
                                    "first_name=%FF", "last_name=%ED%A0%80", "first_name=%C0%AF"}) {
        const HttpResult answer = http("POST", apiUrl("memberregister"), valid + broken, authHeaders());
        EXPECT_EQ(answer.status, 400) << broken.toStdString();
        EXPECT_EQ(answer.asJson().value("Status", ""), "fail") << broken.toStdString();
    }
    const HttpResult login =
        http("POST", apiUrl("memberlogin"), "username=demo%E0&password=demo1234", authHeaders());
    // The status must be 400 for the broken text, before the question of whether such an account
    // exists.
    EXPECT_EQ(login.status, 400);

    // The same user name and email are still free, so none of the refused attempts left an account
    // behind. The Thai name shows that well-formed multi-byte text is taken.
    EXPECT_EQ(api("memberregister", {{"username", "nok"},
                                     {"email", "nok@example.com"},
                                     {"password", "secret66"},
                                     {"first_name", "น้อย"}})["Status"],
              "success");
    const SignedIn nok = signIn("nok", "secret66");
    EXPECT_EQ(memberInfo(nok)["first_name"], "น้อย");
}

TEST_F(EdgeTextTest, APathPartQueryOrJsonBodyThatIsNotUtf8Is400Json) {
    // The operator endpoint takes the bare key as the header value, while the gateway wants Basic
    // with base64.
    const std::map<QByteArray, QByteArray> operatorKey{
        {"Authorization", QByteArray::fromStdString(setting("world.operator_key"))}};
    const std::string gateway = setting("gateway.token_host");
    const QByteArray basic =
        "Basic " + QByteArray::fromStdString(setting("gateway.public_key_test")).toBase64();
    struct Case {
        const char* name;
        QByteArray method;
        std::string url;
        QByteArray body;
        std::map<QByteArray, QByteArray> headers;
    };
    // Where a row carries credentials they are the valid ones, so the 400 comes from the text and
    // not from authorization. In the JSON body the escaped quote right after \xff matters: a hex
    // escape swallows all hex digits that follow it, so a letter such as "b" there would change
    // the byte.
    const Case cases[] = {
        {"operator path", "POST", setting("world.operator") + "payments/%FF/paid", {}, operatorKey},
        {"media path", "GET", setting("backend.url_pro") + "media/prd/%E0%80", {}, {}},
        {"api query", "POST", apiUrl("getbannerfeed") + "?lang=%FF", formBody({{"lang", "en"}}),
         authHeaders()},
        {"push query", "GET", setting("push.url") + "/device-1?after=%FF", {}, {}},
        {"gateway path", "GET", gateway + "/tokens/%FF", {}, {{"Authorization", basic}}},
        {"gateway JSON body",
         "POST",
         gateway + "/tokens",
         "{\"card\":{\"name\":\"A\xff\",\"number\":\"4242424242424242\",\"security_code\":\"123\","
         "\"expiration_month\":12,\"expiration_year\":2030}}",
         {{"Authorization", basic}, {"Content-Type", "application/json"}}},
    };
    for (const Case& c : cases) {
        const HttpResult result = http(c.method, c.url, c.body, c.headers);
        EXPECT_EQ(result.status, 400) << c.name;
        // A body that does not parse as JSON is not an object either, so this also catches a
        // plain-text or HTML error page.
        EXPECT_TRUE(result.asJson().is_object()) << c.name << ": " << result.body.toStdString();
    }
}

// Uses a server of its own with a handler made for the purpose, so it needs no world.
TEST(HttpServerTest, AHandlerThatThrowsAnswersOne500JsonAndTheServerGoesOn) {
    sim::http::Server server([](const sim::http::Request& request) {
        if (request.path == "/boom") throw std::runtime_error("broken on purpose");
        return sim::http::Reply::plain("fine", 200);
    });
    // Port 0 lets the system pick a free port; the return value is the port really taken, and 0
    // means that listening failed.
    const quint16 port = server.listenLoopback(0);
    ASSERT_NE(port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const HttpResult failed = http("GET", base + "/boom");
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.asJson().value("Status", ""), "fail");
    // Asked of the same server after the throw: the exception ended one request and not the
    // server.
    EXPECT_EQ(http("GET", base + "/ok").body, "fine");
}

}  // namespace
