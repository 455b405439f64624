// The wallet figures: every registry's figure and format, numbers given as text, the 2000 ms
// count-up from 0, failed reads, re-registered keys and labels whose screen went away.
#include <gtest/gtest.h>

#include <algorithm>

#include "class/myapp.h"
#include "class/mywallet.h"
#include "engine/group.h"
#include "engine/http_fake.h"
#include "engine/runtime.h"
#include "engine/text.h"
#include "lib_console.h"
#include "lib_runtime.h"

namespace app {

namespace {

// The address expected from ApiURL plus the path of the member read. The fake client's answers are
// registered under it.
const std::string kMemberUrl = "https://api.example/apis/frothlyv1.1/getmemberinfo";

// Runs the wallet code against a bare runtime and a fake HTTP client, without any screen. Tests
// put labels into the registries of the global `mywallet`, set or answer the member record, and
// move the clock by hand to watch the figures count up.
class MyWalletTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{});
        runtime->console().setEcho(false);
        http = std::make_unique<engine::FakeHttpClient>(*runtime);
        setRuntime(runtime.get());
        setConsole(&runtime->console());
        setHttp(http.get());
        // `myapp` and `mywallet` are globals that outlive a test, so both are replaced to keep an
        // earlier test's record and registrations out of this one.
        myapp = MyApp{};
        myapp.ApiURL = "https://api.example/apis/";
        mywallet = MyWallet{};
    }
    // The global pointers are cleared before their objects are destroyed, and the HTTP client goes
    // before the runtime it was built on.
    void TearDown() override {
        setHttp(nullptr);
        http.reset();
        setConsole(nullptr);
        setRuntime(nullptr);
        runtime.reset();
    }
    // A label on the stage, as a screen creates it before registering it.
    std::shared_ptr<engine::Text> label(const std::string& initial = "-") {
        auto text = engine::Text::create(runtime->assets(), initial, engine::TextStyle{});
        runtime->stage().root()->insert(text);
        return text;
    }
    // The member is the first entry of the ResultValues array, not the value itself.
    void answerMember(const json& member, int64_t delayMs = 0) {
        json body = {{"Status", "success"}, {"ResultValues", json::array({member})}};
        http->answer(kMemberUrl, {engine::httpAnswer(200, body.dump()), delayMs});
    }
    std::vector<std::string> console() { return runtime->console().drain(); }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::FakeHttpClient> http;
};

// "1,234,567" -> 1234567.
double shownNumber(const engine::Text& label) {
    std::string digits = label.text();
    std::erase(digits, ',');
    return std::stod(digits);
}

}  // namespace

TEST_F(MyWalletTest, ReadsTheMemberWithTheSignInRecordAndKeepsTheNewRecord) {
    myapp.userInfo = {{"member_id", "M7"}, {"mem_type", 2}};
    myapp.session_token = "tok";
    // Every figure differs from the answer's, so a record that was not replaced would show in the
    // final comparison.
    myapp.MemberInfo = {{"wallet", {{"credit", 1}, {"bonus", 1}, {"point", 1}}}};
    json member = {{"wallet", {{"credit", 50}, {"bonus", 5}, {"point", 2}}}, {"name", "Ann"}};
    answerMember(member);
    mywallet.updateAll();
    ASSERT_EQ(http->sent().size(), 1u);
    // Each pair searched for ends in "&", so a longer value such as M71 would not pass for M7. The
    // number 2 in the sign-in record has to arrive as plain text.
    const std::string& body = http->sent()[0].request.body;
    // The form encoding writes "_" as "%5F".
    for (const char* pair : {"mem%5Fid=M7&", "mem%5Ftoken=tok&", "member%5Ftype=2&"})
        EXPECT_NE(body.find(pair), std::string::npos) << pair << " in " << body;
    runtime->advance(20);
    EXPECT_EQ(myapp.MemberInfo, member);
}

TEST_F(MyWalletTest, EachRegistryEndsAtItsFigureInItsFormat) {
    // The registry names do not match the record's field names: cash shows wallet.credit, credit
    // shows wallet.bonus, and balance shows their sum. In the first case credit "100" and bonus
    // "20" give cash 100, credit 20 and balance 120.
    struct Case {
        const char* what;
        json member;
        std::string cash, credit, point, balance, income;
    };
    // Wallet figures drop their fraction, so 3.99 shows as 3. Income keeps two decimals when it
    // has a fraction, 1234.5 becoming "1,234.50", and none when it is whole. A text counts as a
    // number only if all of it is one, so "12a" leaves the label alone.
    const Case cases[] = {
        {"numbers as text",
         {{"wallet", {{"credit", "100"}, {"bonus", "20"}, {"point", "7"}}}, {"accum_income", "1234.5"}},
         "100",
         "20",
         "7",
         "120",
         "1,234.50"},
        {"thousands",
         {{"wallet", {{"credit", 1234000}, {"bonus", 567}, {"point", 0}}}, {"accum_income", 1234}},
         "1,234,000",
         "567",
         "0",
         "1,234,567",
         "1,234"},
        {"fractions dropped, text and number summed",
         {{"wallet", {{"credit", 10.5}, {"bonus", "0"}, {"point", 3.99}}}, {"accum_income", 0.5}},
         "10",
         "0",
         "3",
         "10",
         "0.50"},
        {"no numbers: the labels keep their text",
         {{"wallet", {{"credit", "12a"}, {"bonus", nullptr}, {"point", true}}},
          {"accum_income", json::array({1})}},
         "-",
         "-",
         "-",
         "-",
         "-"},
        {"no wallet record", {{"wallet", "none"}}, "-", "-", "-", "-", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the registrations of the previous case, whose labels are still on the stage.
        mywallet = MyWallet{};
        auto cash = label(), credit = label(), point = label(), balance = label(), income = label();
        mywallet.cash["my-credit"] = cash;
        mywallet.credit["my-bonus"] = credit;
        mywallet.point["my-point"] = point;
        mywallet.balance["my-balance"] = balance;
        mywallet.income["my-income"] = income;
        answerMember(c.member);
        mywallet.updateAll();
        // Covers the answer and the full 2000 ms count-up that follows it.
        runtime->advance(2100);
        EXPECT_EQ(income->text(), "-");  // a refresh of all labels leaves income alone
        // Income is refreshed by itself and takes its figure from the record that updateAll has
        // just stored.
        mywallet.updateEach("income", "my-income");
        runtime->advance(2000);
        EXPECT_EQ(cash->text(), c.cash);
        EXPECT_EQ(credit->text(), c.credit);
        EXPECT_EQ(point->text(), c.point);
        EXPECT_EQ(balance->text(), c.balance);
        EXPECT_EQ(income->text(), c.income);
    }
}

TEST_F(MyWalletTest, CountUpStartsAtZeroEasesOutAndReachesTheTargetAt2000ms) {
    myapp.MemberInfo = {{"wallet", {{"credit", 1234000}, {"bonus", 567}}}};
    auto shown = label("1,234,567");  // already the figure: it still counts from 0
    mywallet.balance["topup-balanced"] = shown;
    mywallet.updateEach("balance", "topup-balanced");
    // The label drops to 0 within the call itself, before the clock moves.
    EXPECT_EQ(shown->text(), "0");
    runtime->advance(1000);
    // Exponential ease-out: well past the half-way mark of a linear count at half time.
    EXPECT_GT(shownNumber(*shown), 0.9 * 1234567);
    // An exponential ease-out has covered about 97 percent of the way at half time, so the value
    // lies above the 0.9 bound but still short of the target.
    EXPECT_LT(shownNumber(*shown), 1234567);
    // Stops at 1999 ms, one millisecond early, to show that the exact figure appears at 2000 ms
    // and not before.
    runtime->advance(999);
    EXPECT_NE(shown->text(), "1,234,567");
    runtime->advance(1);
    EXPECT_EQ(shown->text(), "1,234,567");
    EXPECT_LT(runtime->timers().nextDueMs(), 0);  // nothing left running
}

TEST_F(MyWalletTest, AFailedReadCountsUpToTheHeldFiguresAndKeepsTheRecord) {
    struct Case {
        const char* what;
        engine::HttpResponse response;
    };
    // The failures range from no connection to a success whose entry is not a record. The "status
    // fail" answer does carry a record with an empty wallet, which must not replace the held one.
    const Case cases[] = {
        {"unreachable", engine::httpFailure(engine::HttpOutcome::NetworkError)},
        {"status fail", engine::httpAnswer(200, R"({"Status":"fail","ResultValues":[{"wallet":{}}]})")},
        {"success without results", engine::httpAnswer(200, R"({"Status":"success"})")},
        {"success with empty results", engine::httpAnswer(200, R"({"Status":"success","ResultValues":[]})")},
        {"success with a text for a record",
         engine::httpAnswer(200, R"({"Status":"success","ResultValues":["x"]})")},
    };
    const json held = {{"wallet", {{"credit", 1000}, {"bonus", 200}, {"point", 30}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        myapp.MemberInfo = held;
        auto balance = label("1,200");
        mywallet.balance["my-balance"] = balance;
        // The 100 ms delay leaves a moment, at 50 ms, when the request is still out and the label
        // can be checked for staying as it was.
        http->answer(kMemberUrl, {c.response, 100});
        mywallet.updateAll();
        runtime->advance(50);
        EXPECT_EQ(balance->text(), "1,200");  // unchanged while the request is out
        // Now at 150 ms, about 50 ms into the count towards 1000 + 200 = 1200.
        runtime->advance(100);
        EXPECT_LT(shownNumber(*balance), 1200);  // counting from 0 again
        runtime->advance(2000);
        EXPECT_EQ(balance->text(), "1,200");
        EXPECT_EQ(myapp.MemberInfo, held);
    }
}

TEST_F(MyWalletTest, UpdateEachTouchesOnlyTheLabelNowRegisteredUnderTheKey) {
    myapp.MemberInfo = {{"wallet", {{"credit", 100}, {"bonus", 20}}}};
    auto first = label("first"), second = label("second"), other = label("other");
    mywallet.balance["my-balance"] = first;
    // Registering under the same key replaces the first label, which must then keep its text.
    mywallet.balance["my-balance"] = second;
    mywallet.balance["topup-balanced"] = other;
    mywallet.updateEach("balance", "my-balance");
    mywallet.updateEach("balance", "nobody-registered-this");
    mywallet.updateEach("cash", "my-balance");  // a key of another registry
    // Throws away whatever the calls above may have written, so the comparison sees only the line
    // about the unknown registry.
    console();
    mywallet.updateEach("wallet", "my-balance");
    EXPECT_EQ(console(),
              std::vector<std::string>{
                  "mywallet: no registry named \"wallet\"; use cash, credit, point, balance or income"});
    runtime->advance(2000);
    EXPECT_EQ(second->text(), "120");
    EXPECT_EQ(first->text(), "first");
    EXPECT_EQ(other->text(), "other");
}

TEST_F(MyWalletTest, LabelsWhoseScreenWentAwayAreLeftAlone) {
    auto screen = engine::Group::create();
    runtime->stage().root()->insert(screen);
    auto onScreen = engine::Text::create(runtime->assets(), "-", engine::TextStyle{});
    // Built without label() because that would put it on the stage root. Here the screen group is
    // its only owner once the local pointer is reset.
    screen->insert(onScreen);
    std::weak_ptr<engine::Text> gone = onScreen;
    mywallet.cash["my-credit"] = gone;
    onScreen.reset();
    // These locals keep the labels alive after removal, so their weak pointers do not expire. An
    // update has to notice that a label has left the stage, not just that it was destroyed.
    auto removedEarly = label(), removedMidway = label(), alive = label();
    mywallet.credit["my-bonus"] = removedEarly;
    mywallet.balance["my-balance"] = removedMidway;
    mywallet.point["my-point"] = alive;

    answerMember({{"wallet", {{"credit", 1000}, {"bonus", 2000}, {"point", 300}}}}, 200);
    mywallet.updateAll();
    screen->removeSelf();  // the screen leaves while the request is out
    screen.reset();
    removedEarly->removeSelf();
    runtime->advance(100);
    // Expiry also proves that neither the registry nor the waiting request kept the label alive.
    ASSERT_TRUE(gone.expired());
    // The clock is now at 1100 ms, 900 ms into the count, so the midway label shows a partial
    // figure when it is removed.
    runtime->advance(1000);  // the answer came at 200 ms
    std::string frozen = removedMidway->text();
    EXPECT_NE(frozen, "-");
    removedMidway->removeSelf();
    // Reaches 2600 ms, past the end of the count at 2200 ms, so the remaining label must be
    // complete and the removed ones must not have moved.
    runtime->advance(1500);
    EXPECT_EQ(removedEarly->text(), "-");
    EXPECT_EQ(removedMidway->text(), frozen);
    EXPECT_EQ(alive->text(), "300");
}

TEST_F(MyWalletTest, AnAnswerCancelledBySignOutLeavesTheClearedRecord) {
    myapp.MemberInfo = json::object();
    auto credit = label("-");
    mywallet.cash["c"] = credit;
    answerMember({{"wallet", {{"credit", 50}, {"bonus", 5}, {"point", 2}}}}, 500);
    mywallet.updateAll();
    runtime->advance(100);
    cancelAllRequests();  // what sign-out does
    // Long enough for the 500 ms answer and a 2000 ms count-up, had the request not been cancelled
    // at 100 ms.
    runtime->advance(3000);
    EXPECT_EQ(myapp.MemberInfo, json::object());
    EXPECT_EQ(credit->text(), "-");
}

TEST(RequestsTest, AnOwnerCancelsWhatIsStillOutWhenItGoes) {
    engine::Runtime runtime{engine::RuntimeOptions{}};
    runtime.console().setEcho(false);
    engine::FakeHttpClient http(runtime);
    // Both answers have the same delay, so ownership is the only difference between the two
    // requests.
    http.answer("https://a.example/x", {engine::httpAnswer(200, "{}"), 200});
    http.answer("https://a.example/y", {engine::httpAnswer(200, "{}"), 200});
    int answered = 0;
    auto send = [&](const char* url) {
        return http.request({.url = url}, [&](const engine::HttpResponse&) { ++answered; });
    };
    // This handle is kept outside any owner, so the end of the block below does not touch its
    // request.
    Request kept = send("https://a.example/y");
    {
        // Leaving the block destroys the owner while its request is still out, and that cancels
        // it: its callback never adds to `answered`.
        Requests owner;
        owner.add(send("https://a.example/x"));
        EXPECT_EQ(owner.active(), 1);
    }
    runtime.advance(1000);
    EXPECT_EQ(answered, 1);  // only the request nobody cancelled
    EXPECT_FALSE(kept.active());
}

}  // namespace app
