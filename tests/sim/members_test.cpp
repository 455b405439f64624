// Sign-in, registration, the member record and passwords, as the sign-in and member screens
// read them.
#include "sim/backend/outbox.h"
#include "sim_support.h"

using namespace simtest;

// Calls made before sign-in go through api(), and calls that carry a member's id and token go
// through memberApi(). Tests that need a new member use registerMember(), so they state just the
// fields they bend.
class MembersTest : public WorldTest {
protected:
    // Sends a complete, acceptable form with the overrides laid over it, so a refusal can be
    // traced to the overridden field. Usernames and e-mail addresses must be unique, so a second
    // successful registration within one test has to override both.
    json registerMember(std::map<std::string, std::string> overrides = {}) {
        std::map<std::string, std::string> params = {{"username", "nok"},
                                                     {"first_name", "Nok"},
                                                     {"last_name", "Kaew"},
                                                     {"email", "nok@example.com"},
                                                     {"password", "secret66"},
                                                     {"deviceid", "device-1"},
                                                     {"lang", "en"}};
        // Assignment by key replaces a default or adds a new field. An override of "" therefore
        // sends the field empty; there is no way here to leave a default out.
        for (const auto& [k, v] : overrides) params[k] = v;
        return api("memberregister", params);
    }
};

TEST_F(MembersTest, LoginAnswersTheSignInRecord) {
    const json answer = api("memberlogin", {{"username", "demo"},
                                            {"password", "demo1234"},
                                            {"osmobile", "ios"},
                                            {"version", "1.0.300"},
                                            {"source", "app"},
                                            {"type", "1"}});
    // This has to stop the test on failure: a refused sign-in answers an empty ResultValues, and
    // the next line takes its first element.
    ASSERT_EQ(answer["Status"], "success");
    const json& r = answer["ResultValues"][0];
    EXPECT_TRUE(r["member_id"].is_number_integer());
    // The id is sent under two names, and both must hold the same number. The type below is
    // doubled in the same way.
    EXPECT_EQ(r["member_id"], r["mem_id"]);
    EXPECT_EQ(r["member_type"], 1);
    EXPECT_EQ(r["mem_type"], 1);
    EXPECT_GE(r["member_token"].get<std::string>().size(), 40u);
    EXPECT_EQ(r["need_update"], 0);
    EXPECT_TRUE(r["ios_path"].is_string());
    EXPECT_TRUE(r["android_path"].is_string());
}

// A second sign-in adds a token and leaves the first one valid, so a member can use two devices at
// once. Changing the password is what ends them all, as ChangingThePasswordReplacesEveryToken
// checks.
TEST_F(MembersTest, EachSignInGetsItsOwnWorkingToken) {
    const auto first = signIn("demo", "demo1234");
    const auto second = signIn("DEMO", "demo1234");  // usernames ignore case
    EXPECT_NE(first.token, second.token);
    EXPECT_EQ(memberApi(first, "getmemberinfo")["Status"], "success");
    EXPECT_EQ(memberApi(second, "getmemberinfo")["Status"], "success");
}

TEST_F(MembersTest, AWrongPasswordOrUnknownUserIsRefusedWithAMessage) {
    // The cases are a wrong password for a real user, a real password for an unknown user, and an
    // empty password. All three must get the same message, so the answer doesn't reveal whether
    // the username exists. The first element spells out std::pair because the list's type is
    // deduced from it; the other braces convert to it.
    for (const auto& [user, password] :
         {std::pair{"demo", "demo12345"}, {"nobody", "demo1234"}, {"demo", ""}}) {
        const json answer = api("memberlogin", {{"username", user}, {"password", password}, {"type", "1"}});
        EXPECT_EQ(answer["Status"], "fail");
        EXPECT_EQ(answer["Message"], "Incorrect username or password.");
        EXPECT_TRUE(answer["ResultValues"].empty());
    }
}

// The sign-in itself still answers a record for an old version; the flag alone tells the app to
// update. 0.9.12 sets it, while 1.0.0 is already new enough.
TEST_F(MembersTest, AnOutdatedAppIsAskedToUpdate) {
    const json old =
        api("memberlogin", {{"username", "demo"}, {"password", "demo1234"}, {"version", "0.9.12"}});
    EXPECT_EQ(old["ResultValues"][0]["need_update"], 1);
    const json current =
        api("memberlogin", {{"username", "demo"}, {"password", "demo1234"}, {"version", "1.0.0"}});
    EXPECT_EQ(current["ResultValues"][0]["need_update"], 0);
}

// The fb_id decides who the member is: the first call creates the account, and the same call again
// must answer the same member_id.
TEST_F(MembersTest, FacebookSignInCreatesTheMemberOnceAndFindsThemAfter) {
    const std::map<std::string, std::string> params = {{"fb_id", "998877"},
                                                       {"fb_token", "EAAB-token"},
                                                       {"fb_name", "Dao Ruang"},
                                                       {"fb_fname", "Dao"},
                                                       {"fb_lname", "Ruang"},
                                                       {"fb_email", "dao@example.com"},
                                                       {"fb_avatar", "https://graph.example/998877/picture"},
                                                       {"type", "2"},
                                                       {"version", "1.0.300"},
                                                       {"osmobile", "android"},
                                                       {"deviceid", "d"}};
    const json first = api("memberlogin", params);
    ASSERT_EQ(first["Status"], "success") << first.dump();
    const json again = api("memberlogin", params);
    EXPECT_EQ(again["ResultValues"][0]["member_id"], first["ResultValues"][0]["member_id"]);
    // The id comes from the first answer and the token from the second. The pair can read the
    // record only if both sign-ins reached the same member. The id is a number in the JSON and has
    // to be turned into text for SignedIn.
    const SignedIn dao{std::to_string(first["ResultValues"][0]["member_id"].get<int64_t>()),
                       again["ResultValues"][0]["member_token"]};
    const json info = memberInfo(dao);
    EXPECT_EQ(info["facebookid"], "998877");
    EXPECT_EQ(info["name"], "Dao Ruang");
    EXPECT_EQ(info["pict"], "https://graph.example/998877/picture");
}

TEST_F(MembersTest, AFacebookMemberWhoseUsualUsernameIsTakenStillGetsAnAccount) {
    ASSERT_EQ(registerMember({{"username", "fb55"}})["Status"], "success");
    const json answer = api(
        "memberlogin", {{"fb_id", "55"}, {"fb_token", "t"}, {"type", "2"}, {"fb_email", "nok@example.com"}});
    ASSERT_EQ(answer["Status"], "success") << answer.dump();
    EXPECT_NE(answer["ResultValues"][0]["username"], "fb55");
    EXPECT_EQ(answer["ResultValues"][0]["email"], "");  // the e-mail address belongs to the other member
}

// The call sends no fb_email, so the address in the answer can only come from the member already
// stored under that Facebook id.
TEST_F(MembersTest, TheSeededFacebookMemberSignsInWithTheWorldsIdentity) {
    const json answer =
        api("memberlogin", {{"fb_id", setting("facebook.id")}, {"fb_token", "t"}, {"type", "2"}});
    ASSERT_EQ(answer["Status"], "success");
    EXPECT_EQ(answer["ResultValues"][0]["email"], setting("facebook.email"));
    // Uses the username that the Facebook sign-in answered. An empty password must not open an
    // account that is reached through Facebook.
    const json byPassword =
        api("memberlogin", {{"username", answer["ResultValues"][0]["username"]}, {"password", ""}});
    EXPECT_EQ(byPassword["Status"], "fail");
}

// Registration answers an id and token that work at once, without a separate sign-in. They are
// named mb_mem_id and mb_mem_token here, not member_id and member_token as in the sign-in record.
TEST_F(MembersTest, RegistrationSignsTheNewMemberIn) {
    const json answer = registerMember();
    ASSERT_EQ(answer["Status"], "success") << answer.dump();
    const json& r = answer["ResultValues"][0];
    EXPECT_TRUE(r["mb_mem_id"].is_number_integer());
    EXPECT_EQ(r["member_type"], 1);
    const SignedIn nok{std::to_string(r["mb_mem_id"].get<int64_t>()), r["mb_mem_token"]};
    const json info = memberInfo(nok);
    EXPECT_EQ(info["username"], "nok");
    EXPECT_EQ(info["email"], "nok@example.com");
    EXPECT_EQ(info["wallet"]["credit"], 0);
    signIn("nok", "secret66");
}

TEST_F(MembersTest, RegistrationRefusals) {
    // One refusal: the fields to change in the otherwise valid form, and the exact message
    // expected for them.
    struct Case {
        std::map<std::string, std::string> overrides;
        const char* message;
    };
    const Case cases[] = {
        {{{"username", "Demo"}}, "This username is already taken."},
        {{{"email", "DEMO@frothly.test"}}, "This e-mail address is already registered."},
        {{{"email", "nok@example"}}, "Please enter a valid e-mail address."},
        {{{"password", "five5"}}, "The password must be at least 6 characters long."},
        {{{"username", ""}}, "Please enter a username."},
        {{{"username", "demo"}, {"lang", "th"}}, "ชื่อผู้ใช้นี้มีผู้ใช้งานแล้ว"},
    };
    for (const Case& c : cases) {
        const json answer = registerMember(c.overrides);
        EXPECT_EQ(answer["Status"], "fail");
        EXPECT_EQ(answer["Message"], c.message);
    }
    // A six-byte Thai password is long enough.
    EXPECT_EQ(
        registerMember({{"username", "thai"}, {"email", "t@example.com"}, {"password", "รหัส"}})["Status"],
        "success");
}

TEST_F(MembersTest, AnEmailAddressOfAnyLengthIsCheckedAtOnceUpTo254Bytes) {
    // Builds an address of exactly the given size: "@example.com" is 12 bytes, so address(254) is
    // 242 letters and the domain. The size must be at least 12, because a smaller one would wrap
    // around in the unsigned subtraction.
    const auto address = [](size_t bytes) { return std::string(bytes - 12, 'a') + "@example.com"; };
    struct Case {
        std::string email;
        const char* message;  // "" when the registration succeeds
    };
    // The limit is pinned from both sides: 255 bytes are refused and 254 accepted. The length
    // message wins for the 30000-byte address. The two malformed strings are exactly 254 bytes
    // ("a@" plus 252 dots), so they pass the length check and are refused for their form.
    const Case cases[] = {
        {address(30000), "An e-mail address can be at most 254 characters long."},
        {address(255), "An e-mail address can be at most 254 characters long."},
        {std::string(254, '@'), "Please enter a valid e-mail address."},
        {"a@" + std::string(252, '.'), "Please enter a valid e-mail address."},
        {address(254), ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Usernames run from long1 to long5, so a taken username can't be the cause of a refusal.
        const json answer = registerMember({{"username", "long" + std::to_string(++n)}, {"email", c.email}});
        // *c.message is the first character of the text, which is the terminating zero for "". An
        // empty message therefore selects "success".
        EXPECT_EQ(answer["Status"], *c.message ? "fail" : "success") << c.email.size();
        if (*c.message) {
            EXPECT_EQ(answer["Message"], std::string(c.message)) << c.email.size();
        }
    }
    // Through Facebook an unusable address is left out and the member still signs in.
    const json facebook =
        api("memberlogin", {{"fb_id", "77"}, {"fb_token", "t"}, {"type", "2"}, {"fb_email", address(30000)}});
    ASSERT_EQ(facebook["Status"], "success");
    // Registration refuses the same address, but here it is dropped and stored as "". An address
    // that belongs to another member is treated alike in the fb55 test above.
    EXPECT_EQ(facebook["ResultValues"][0]["email"], "");
}

TEST_F(MembersTest, MemberInfoCarriesEveryFieldTheScreensRead) {
    const json info = memberInfo(signIn("demo", "demo1234"));
    EXPECT_TRUE(info["mb_mem_id"].is_number_integer());
    EXPECT_EQ(info["member_type"], 1);
    // These are the starting balances of demo in the simulated world. The payment tests count from
    // the same 560, for example 660 after a top-up of 100, so a change here has to be carried over
    // there.
    EXPECT_EQ(info["wallet"]["credit"], 560);
    EXPECT_EQ(info["wallet"]["bonus"], 40);
    EXPECT_EQ(info["wallet"]["point"], 120);
    EXPECT_TRUE(info["accum_income"].is_number());
    // Fields without a value must still be strings: demo has no Facebook id, and it is sent as ""
    // and not as null.
    for (const char* field : {"name", "username", "mem_code", "pict", "facebookid", "email", "user_type"}) {
        EXPECT_TRUE(info[field].is_string()) << field;
    }
    EXPECT_EQ(info["facebookid"], "");
    EXPECT_EQ(info["user_type"], "member");
    // The picture must be an address that can be fetched as it stands, without the screen adding a
    // host or path.
    EXPECT_EQ(http("GET", info["pict"].get<std::string>()).status, 200);
}

TEST_F(MembersTest, AgentAndManagerHaveTheirTypes) {
    EXPECT_EQ(memberInfo(signIn("agent", "agent1234"))["member_type"], 6);
    EXPECT_EQ(memberInfo(signIn("agent", "agent1234"))["user_type"], "agent");
    EXPECT_EQ(memberInfo(signIn("manager", "manager1234"))["user_type"], "manager");
}

TEST_F(MembersTest, ForgotPasswordMailsANewPasswordOnlyForAKnownUsername) {
    EXPECT_EQ(api("forgotpassword", {{"username", "nobody"}})["Status"], "fail");
    // The outbox must still be empty here, both to show that an unknown username mails nothing and
    // so that the count of 1 below belongs to demo's request.
    EXPECT_TRUE(world->backend().outbox().mails().empty());

    ASSERT_EQ(api("forgotpassword", {{"username", "demo"}, {"mem_token", ""}})["Status"], "success");
    ASSERT_EQ(world->backend().outbox().mails().size(), 1u);
    const auto& mail = world->backend().outbox().mails().front();
    EXPECT_EQ(mail.to, "demo@frothly.test");
    // Takes the 10 characters after the first "is " in the body; the 3 skips that phrase. The cut
    // depends on the mail's wording: an earlier "is ", even the end of "This ", would make it take
    // the wrong text.
    const std::string temporary = mail.body.substr(mail.body.find("is ") + 3, 10);

    // The order matters. The old password has to be tried before the mailed one, because signing
    // in with the mailed one makes it the password and the old one is then refused.
    signIn("demo", "demo1234");  // the old password still works
    signIn("demo", temporary);   // the mailed one too, and becomes the password
    EXPECT_EQ(api("memberlogin", {{"username", "demo"}, {"password", "demo1234"}})["Status"], "fail");
}

TEST_F(MembersTest, AMailedPasswordExpiresAfterADay) {
    api("forgotpassword", {{"username", "demo"}});
    const auto& mail = world->backend().outbox().mails().front();
    const std::string temporary = mail.body.substr(mail.body.find("is ") + 3, 10);
    // One second more than a day, 86401 seconds. The world runs on the test's clock, so the expiry
    // is reached without waiting.
    clock.advance(24 * 3600 + 1);
    EXPECT_EQ(api("memberlogin", {{"username", "demo"}, {"password", temporary}})["Status"], "fail");
}

TEST_F(MembersTest, ChangingThePasswordReplacesEveryToken) {
    const auto demo = signIn("demo", "demo1234");
    const auto otherDevice = signIn("demo", "demo1234");
    // Both refusals must leave the password and the tokens as they were, since the successful
    // change below uses the same token and old password. The first has a wrong current password;
    // the second has the right one but a new password of five characters.
    const json wrong =
        memberApi(demo, "changepassword", {{"oldpassword", "nope123"}, {"newpassword", "better99"}});
    EXPECT_EQ(wrong["Status"], "fail");
    EXPECT_EQ(wrong["Message"], "Your current password is incorrect.");
    EXPECT_EQ(
        memberApi(demo, "changepassword", {{"oldpassword", "demo1234"}, {"newpassword", "five5"}})["Status"],
        "fail");

    const json changed =
        memberApi(demo, "changepassword", {{"oldpassword", "demo1234"}, {"newpassword", "better99"}});
    ASSERT_EQ(changed["Status"], "success");
    // Both the token that made the change and the one from the other sign-in stop working. The
    // caller stays signed in only by taking the new token from the answer.
    EXPECT_EQ(memberApi(demo, "getmemberinfo")["Status"], "fail");
    EXPECT_EQ(memberApi(otherDevice, "getmemberinfo")["Status"], "fail");
    const SignedIn renewed{demo.id, changed["ResultValues"][0]["member_token"]};
    EXPECT_EQ(memberApi(renewed, "getmemberinfo")["Status"], "success");
    signIn("demo", "better99");
}

// An unsupported language is refused, not replaced by a default. The answer to a successful change
// is already in the language just chosen.
TEST_F(MembersTest, InputLanguageStoresThaiOrEnglishOnly) {
    const auto demo = signIn("demo", "demo1234");
    EXPECT_EQ(memberApi(demo, "inputlanguage", {{"lang", "fr"}})["Status"], "fail");
    const json saved = memberApi(demo, "inputlanguage", {{"lang", "th"}});
    EXPECT_EQ(saved["Status"], "success");
    EXPECT_EQ(saved["Message"], "บันทึกภาษาเรียบร้อยแล้ว");
    EXPECT_EQ(memberInfo(demo)["lang"], "th");
}
