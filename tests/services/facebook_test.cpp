// The Facebook stand-in on a headless runtime: identity from settings, deferred events, the
// consent dialog answered as the driver answers it, graph "me", and silence after destruction.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime.h"
#include "services/facebook.h"

namespace {

using services::FacebookEventKind;
using services::FacebookIdentity;

// Runs the local Facebook login against a headless runtime whose clock moves only when a test
// advances it. Calls such as login and graphMe queue their outcome, a later frame delivers it to
// the callback, and the fixture collects it in one event list. Tests therefore call, advance, then
// compare the kinds of event in order. The uneven spaces around the commas are part of the test:
// the field names must still be recognised.
constexpr const char* kProfileFields = "id, email, first_name, last_name , name , name_format";

// A complete identity with no access token. Tests copy it and change the one field they are about.
FacebookIdentity kanya() {
    return {"10158000000000001", "Kanya Wongsawat", "Kanya", "Wongsawat", "kanya.w@frothly.test", "", ""};
}

class FacebookTest : public ::testing::Test {
protected:
    // Echo is off, but the lines are still recorded, and some tests drain and count them.
    FacebookTest() { rt.console().setEcho(false); }

    // Gives each test an initialised service and an empty event list. Called again, it replaces
    // the service, which lets a loop try several identities on one runtime.
    void start(FacebookIdentity identity) {
        facebook = std::make_unique<services::LocalFacebookLogin>(rt, std::move(identity));
        facebook->init([this](const services::FacebookEvent& e) { events.push_back(e); });
        rt.advance(16);
        // Drops the initialisation event, so that exact comparisons see only what the test itself
        // causes.
        events.clear();
    }
    std::vector<FacebookEventKind> kinds() const {
        std::vector<FacebookEventKind> out;
        for (const auto& e : events) out.push_back(e.kind);
        return out;
    }
    // Logs in and answers the consent dialog with button 1 (Continue) or 2 (Cancel).
    void loginAnswering(int button) {
        facebook->login({"public_profile"});
        // A failed assertion here leaves only this helper, and the calling test goes on to its own
        // checks.
        ASSERT_EQ(rt.natives().alerts().size(), 1u);
        ASSERT_TRUE(rt.natives().answer(button));
        rt.advance(16);
    }

    // Declared before the service, which is built on it, so the runtime is destroyed after the
    // service.
    engine::Runtime rt{engine::RuntimeOptions{}};
    std::unique_ptr<services::LocalFacebookLogin> facebook;
    std::vector<services::FacebookEvent> events;
};

// Settings under other prefixes are ignored: the back-end key does not end up as the access token.
// Spaces around a value are trimmed, so " Wongsawat " still gives a name with a single space in
// it.
TEST(FacebookIdentity, ComesFromTheFacebookSettingsAndMakesANameFromFirstAndLast) {
    auto who =
        services::facebookIdentityFromSettings({{"facebook.id", "42"},
                                                {"facebook.first_name", "Kanya"},
                                                {"facebook.last_name", " Wongsawat "},
                                                {"facebook.picture", "https://pictures.example/42.png"},
                                                {"backend.auth_key", "not facebook"}});
    EXPECT_EQ(who.id, "42");
    EXPECT_EQ(who.name, "Kanya Wongsawat");
    EXPECT_EQ(who.lastName, "Wongsawat");
    EXPECT_EQ(who.pictureUrl, "https://pictures.example/42.png");
    EXPECT_EQ(who.email, "");
    EXPECT_EQ(who.accessToken, "");
    // With no last name, the name is the first name alone, without a trailing space.
    EXPECT_EQ(services::facebookIdentityFromSettings({{"facebook.first_name", "Kanya"}}).name, "Kanya");
}

// Covers a missing id and one that is not a number. Both leave the service inactive, and login
// still reports its failure through an event, with no dialog event before it.
TEST_F(FacebookTest, WithoutAUsableIdIsInactiveAndLoginFailsWithoutADialog) {
    for (const char* id : {"", "fb-42"}) {
        SCOPED_TRACE(id);
        auto who = kanya();
        who.id = id;
        start(who);
        EXPECT_FALSE(facebook->isActive());
        facebook->login({"public_profile"});
        EXPECT_TRUE(rt.natives().alerts().empty());
        rt.advance(16);
        EXPECT_EQ(kinds(), std::vector{FacebookEventKind::LoginFailed});
        EXPECT_FALSE(facebook->accessToken());
    }
    auto console = rt.console().drain();
    ASSERT_EQ(console.size(), 1u);  // only the malformed id is worth a line
    EXPECT_NE(console[0].find("facebook.id"), std::string::npos);
}

TEST_F(FacebookTest, ReportsInitialisationInTheNextFrameNotDuringInit) {
    // A service of its own, because start() would advance the clock and clear the event this test
    // looks for.
    services::LocalFacebookLogin service(rt, kanya());
    EXPECT_TRUE(service.isActive());
    service.init([this](const services::FacebookEvent& e) { events.push_back(e); });
    EXPECT_TRUE(events.empty());
    // One millisecond is enough: the event waits for a frame, not for a delay.
    rt.advance(1);
    EXPECT_EQ(kinds(), std::vector{FacebookEventKind::Initialized});
}

TEST_F(FacebookTest, AcceptedConsentLogsInWithATokenUntilLogout) {
    start(kanya());
    facebook->login({"public_profile"});
    ASSERT_EQ(rt.natives().alerts().size(), 1u);
    const auto& consent = rt.natives().alerts()[0];
    EXPECT_EQ(consent.message, "Continue as Kanya Wongsawat?");
    EXPECT_EQ(consent.buttons, (std::vector<std::string>{"Continue", "Cancel"}));
    EXPECT_FALSE(facebook->accessToken());
    rt.natives().answer(1);
    EXPECT_TRUE(events.empty());  // the answer arrives in a frame, not inside the dialog's callback
    rt.advance(16);
    EXPECT_EQ(kinds(), (std::vector{FacebookEventKind::DialogConnected, FacebookEventKind::LoginSucceeded}));
    auto token = facebook->accessToken();
    ASSERT_TRUE(token);
    // The identity has no token, so the service makes one up, at least 20 characters long.
    EXPECT_GE(token->token.size(), 20u);
    // Logout hides the token at once, without a frame.
    facebook->logout();
    EXPECT_FALSE(facebook->accessToken());
    loginAnswering(1);
    ASSERT_TRUE(facebook->accessToken());
    EXPECT_EQ(facebook->accessToken()->token, token->token);  // one token for the whole run
}

// A token in the identity takes the place of the generated one.
TEST_F(FacebookTest, ConfiguredTokenIsTheOneGiven) {
    auto who = kanya();
    who.accessToken = "configured-token";
    start(who);
    loginAnswering(1);
    ASSERT_TRUE(facebook->accessToken());
    EXPECT_EQ(facebook->accessToken()->token, "configured-token");
}

// Cancelling still reports the dialog first, so the two outcomes differ only in the second event.
TEST_F(FacebookTest, CancelledConsentReportsCancelAndGivesNoToken) {
    start(kanya());
    loginAnswering(2);
    EXPECT_EQ(kinds(), (std::vector{FacebookEventKind::DialogConnected, FacebookEventKind::LoginCancelled}));
    EXPECT_FALSE(facebook->accessToken());
}

// The second call neither opens another dialog nor disturbs the first: one alert stays open, and
// the failure follows the first login's dialog event.
TEST_F(FacebookTest, SecondLoginWhileTheDialogIsOpenFails) {
    start(kanya());
    facebook->login({"public_profile"});
    facebook->login({"public_profile"});
    rt.advance(16);
    EXPECT_EQ(rt.natives().alerts().size(), 1u);
    EXPECT_EQ(kinds(), (std::vector{FacebookEventKind::DialogConnected, FacebookEventKind::LoginFailed}));
}

// Empty fields are left out of the answer rather than sent as empty strings. In the second case
// email and last_name vanish, while name keeps both parts because the identity carries it as a
// value of its own.
TEST_F(FacebookTest, GraphMeAnswersTheRequestedFieldsThatExist) {
    struct Case {
        const char* email;
        const char* lastName;
        nlohmann::json expected;
    };
    const Case cases[] = {
        {"kanya.w@frothly.test",
         "Wongsawat",
         {{"id", "10158000000000001"},
          {"email", "kanya.w@frothly.test"},
          {"first_name", "Kanya"},
          {"last_name", "Wongsawat"},
          {"name", "Kanya Wongsawat"},
          {"name_format", "{first} {last}"}}},
        {"",
         "",
         {{"id", "10158000000000001"},
          {"first_name", "Kanya"},
          {"name", "Kanya Wongsawat"},
          {"name_format", "{first} {last}"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email);
        auto who = kanya();
        who.email = c.email;
        who.lastName = c.lastName;
        start(who);
        loginAnswering(1);
        // Removes the login's two events, so the answer is the only one left and sits at index 0.
        events.clear();
        facebook->graphMe(kProfileFields);
        EXPECT_TRUE(events.empty());
        rt.advance(16);
        ASSERT_EQ(kinds(), std::vector{FacebookEventKind::RequestAnswered});
        EXPECT_EQ(nlohmann::json::parse(events[0].response), c.expected);
        // The access token must not leak into the response text.
        EXPECT_EQ(events[0].response.find(facebook->accessToken()->token), std::string::npos);
    }
}

// Two separate causes: no login, then a login with one field the service does not know. A single
// unknown name fails the whole request, even beside a valid id, and the message names it.
TEST_F(FacebookTest, GraphMeFailsWhenLoggedOutOrAskedForAnUnknownField) {
    start(kanya());
    facebook->graphMe(kProfileFields);
    rt.advance(16);
    EXPECT_EQ(kinds(), std::vector{FacebookEventKind::RequestFailed});
    loginAnswering(1);
    events.clear();
    facebook->graphMe("id, birthday");
    rt.advance(16);
    ASSERT_EQ(kinds(), std::vector{FacebookEventKind::RequestFailed});
    EXPECT_NE(events[0].message.find("birthday"), std::string::npos);
}

// Without init there is no callback to report to, so each of the two calls leaves one console line
// and no dialog opens.
TEST_F(FacebookTest, CallsBeforeInitOnlyWriteAConsoleLine) {
    services::LocalFacebookLogin service(rt, kanya());
    service.login({"public_profile"});
    service.graphMe("id");
    rt.advance(16);
    EXPECT_TRUE(rt.natives().alerts().empty());
    EXPECT_EQ(rt.console().drain().size(), 2u);
}

TEST_F(FacebookTest, NothingCallsBackAfterTheServiceIsGone) {
    start(kanya());
    facebook->login({"public_profile"});  // consent dialog open, its dialog event pending
    // A second init queues one more event, so several are pending when the service is destroyed.
    facebook->init([this](const services::FacebookEvent& e) { events.push_back(e); });
    facebook.reset();
    EXPECT_TRUE(rt.natives().alerts().empty());  // the consent dialog closed with it
    // With the dialog gone there is nothing to answer, so the call reports false.
    EXPECT_FALSE(rt.natives().answer(1));
    // Runs well past the frame in which the pending events would have arrived.
    rt.advance(100);
    EXPECT_TRUE(events.empty());
}

}  // namespace
