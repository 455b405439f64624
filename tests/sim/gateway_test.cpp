// The card gateway's token endpoint as the card screen calls it: Basic authorization by the
// public key, five form fields, a token or an error object with the gateway's statuses.
#include "sim_support.h"

using namespace simtest;

class GatewayTest : public WorldTest {
protected:
    // Authorization and body are both left to the caller, so each test can spoil one while the
    // other stays valid.
    HttpResult tokens(const QByteArray& authorization, const QByteArray& body,
                      const QByteArray& contentType = "application/x-www-form-urlencoded") {
        return http(
            "POST", setting("gateway.token_host") + "/tokens", body,
            {{"Authorization", authorization}, {"Content-Type", contentType}, {"Accept-Language", "en-US"}});
    }
    // The suffix is added before encoding, because ":" has to be part of the encoded text, as in a
    // Basic pair with an empty password.
    QByteArray basic(const std::string& key, const char* suffix = "") {
        return "Basic " + (QByteArray::fromStdString(key) + suffix).toBase64();
    }
    // The defaults form a card that is accepted with a good number, so a refusal test changes only
    // the value it is about.
    QByteArray card(const std::string& number, const std::string& name = "Somchai Prasert & Co",
                    const std::string& month = "12", const std::string& year = "2030",
                    const std::string& cvc = "123") {
        return formBody({{"card[name]", name},
                         {"card[number]", number},
                         {"card[security_code]", cvc},
                         {"card[expiration_month]", month},
                         {"card[expiration_year]", year}});
    }
};

TEST_F(GatewayTest, AValidCardBecomesATokenWithBrandAndLastDigits) {
    const HttpResult result = tokens(basic(setting("gateway.public_key_test")), card("4242424242424242"));
    EXPECT_EQ(result.status, 200);
    const json token = result.asJson();
    EXPECT_EQ(token["object"], "token");
    // rfind with position 0 can match only at the very start, so this asks whether the id begins
    // with the prefix.
    EXPECT_EQ(token["id"].get<std::string>().rfind("tokn_test_", 0), 0u);
    EXPECT_EQ(token["livemode"], false);
    EXPECT_EQ(token["card"]["brand"], "Visa");
    EXPECT_EQ(token["card"]["last_digits"], "4242");
    EXPECT_EQ(token["card"]["name"], "Somchai Prasert & Co");
    // Searches the raw body and not the parsed fields, so the full number would be found anywhere
    // in it.
    EXPECT_EQ(result.body.indexOf("4242424242424242"), -1);
}

TEST_F(GatewayTest, TheKeyMayComeWithOrWithoutTheColon) {
    // Encodes "key:" here and the bare key in the call below; both are accepted.
    EXPECT_EQ(tokens(basic(setting("gateway.public_key_test"), ":"), card("5555555555554444"))
                  .asJson()["card"]["brand"],
              "MasterCard");
    const json live = tokens(basic(setting("gateway.public_key_live")), card("3530111333300000")).asJson();
    // Which of the two public keys signs the request decides livemode; the test key gives false.
    EXPECT_EQ(live["livemode"], true);
    EXPECT_EQ(live["id"].get<std::string>().rfind("tokn_", 0), 0u);
    EXPECT_EQ(live["card"]["brand"], "JCB");
}

TEST_F(GatewayTest, AWrongOrMissingKeyIs401) {
    // A made-up key, no authorization at all, another scheme, and a key that is valid for a
    // different service. The card is good each time, so the 401 can only come from the key.
    for (const QByteArray& authorization : {basic("pkey_test_wrong"), QByteArray(), QByteArray("Bearer x"),
                                            basic(setting("backend.auth_key"))}) {
        const HttpResult result = tokens(authorization, card("4242424242424242"));
        EXPECT_EQ(result.status, 401);
        EXPECT_EQ(result.asJson()["object"], "error");
        EXPECT_EQ(result.asJson()["code"], "authentication_failure");
    }
}

TEST_F(GatewayTest, ARefusedCardIs400WithTheReason) {
    const QByteArray key = basic(setting("gateway.public_key_test"));
    struct Case {
        QByteArray body;
        const char* code;
        const char* message;
    };
    // Each row has one flaw. The first number ends in 1 instead of 2, which brings its Luhn sum
    // from 80 to 79, no multiple of ten. The last number passes as a number and gets a code of its
    // own. The expired card relies on the gateway's clock being past January 2025.
    const Case cases[] = {
        {card("4242424242424241"), "invalid_card", "number is invalid"},
        {card("4242424242424242", "", "12", "2030"), "invalid_card", "name can't be blank"},
        {card("4242424242424242", "A", "1", "2025"), "invalid_card", "expiration date cannot be in the past"},
        {card("4242424242424242", "A", "12", "2030", "9"), "invalid_card", "security code is invalid"},
        {card("4111111111190016"), "failed_fraud_check", "card was marked as fraudulent"},
    };
    for (const Case& c : cases) {
        const HttpResult result = tokens(key, c.body);
        EXPECT_EQ(result.status, 400);
        const json error = result.asJson();
        EXPECT_EQ(error["object"], "error");
        // All rows share status 400, so code and message are what tells a client the reasons
        // apart.
        EXPECT_EQ(error["code"], c.code);
        EXPECT_EQ(error["message"], c.message);
    }
}

TEST_F(GatewayTest, JsonBodiesAreAcceptedToo) {
    // Month and year are numbers here, while a form can carry them only as text; both are taken.
    const json body = {{"card",
                        {{"name", "A"},
                         {"number", "4242424242424242"},
                         {"expiration_month", 12},
                         {"expiration_year", 2030},
                         {"security_code", "123"}}}};
    const json token = tokens(basic(setting("gateway.public_key_test")),
                              QByteArray::fromStdString(body.dump()), "application/json")
                           .asJson();
    EXPECT_EQ(token["object"], "token");
    // The key is valid, so the 400 is about the body that does not parse.
    EXPECT_EQ(tokens(basic(setting("gateway.public_key_test")), "{not json", "application/json").status, 400);
}

TEST_F(GatewayTest, ATokenCanBeReadBackButOtherPathsAreNotFound) {
    const QByteArray key = basic(setting("gateway.public_key_test"));
    const std::string id = tokens(key, card("4242424242424242")).asJson()["id"];
    const HttpResult back =
        http("GET", setting("gateway.token_host") + "/tokens/" + id, {}, {{"Authorization", key}});
    EXPECT_EQ(back.asJson()["id"], id);
    // An unknown token under a known path is 404, and the known path with a method it does not
    // take is 405.
    EXPECT_EQ(
        http("GET", setting("gateway.token_host") + "/tokens/tokn_test_none", {}, {{"Authorization", key}})
            .status,
        404);
    EXPECT_EQ(http("GET", setting("gateway.token_host") + "/tokens", {}, {{"Authorization", key}}).status,
              405);
    // Sent without a key and still 404: an unknown path is not answered with 401.
    EXPECT_EQ(http("GET", setting("gateway.token_host") + "/charges").status, 404);
    EXPECT_EQ(http("GET", setting("gateway.website")).status, 200);
}
