// Mutated back-end answers to what a member does: opening the messages, changing the password,
// scanning a machine's code, tapping a machine of the strip, bookmarking branches by ticks and by
// code; and mutated messages opened on their own screen. Each round acts on a screen built afresh
// and ends with a screen current and the activity indicator off.
#include "fuzz_fixture.h"

#include "class/dashboard2.h"
#include "class/dashcover.h"

namespace app {

namespace {

class MemberActionsFuzzTest : public FuzzFixture {
protected:
    void SetUp() override {
        FuzzFixture::SetUp();
        launchOnRecordings();
        db().SET_DATA("newopen", "6");
        db().SET_DATA("lang", "en");
        myapp.lang = "en";
        myapp.location = Location{13.78, 100.54};
    }
    // Signed in (again, after a password change signed out), on this screen built anew.
    void enter(const std::string& target) {
        closePopups();
        tap("preview-close");
        runtime->advance(kSceneChangeMs);
        signInFromRecordings();
        myapp.popupShow = false;
        const bool rebuild = scene() == target;
        runtime->scenes().gotoScene(rebuild ? "tempScene" : target, {.effect = engine::SceneEffect::None});
        runtime->advance(kSceneChangeMs + 600);
        ASSERT_EQ(scene(), target);
    }
    void scan(const std::string& text) {
        runtime->advance(50);
        ASSERT_TRUE(scanner.isOpen());
        scanner.answer(text);
    }
};

struct ActionCase {
    const char* what;
    const char* scene;
    const char* endpoint;
    std::function<void()> act;
};

}  // namespace

TEST_F(MemberActionsFuzzTest, MutatedAnswersToWhatTheMemberDoes) {
    const ActionCase cases[] = {
        {"messages opened", "homepage", "messagelist",
         [this] {
             toggleMenu();
             ASSERT_TRUE(chooseItem("message"));
         }},
        {"password changed", "homepage", "changepassword",
         [this] {
             toggleMenu();
             ASSERT_TRUE(chooseItem("password"));
             runtime->advance(kSlideMs);
             ASSERT_TRUE(type("current_password", "demo1234"));
             ASSERT_TRUE(type("new_password", "demo12345"));
             ASSERT_TRUE(type("confirm_newpassword", "demo12345"));
             ASSERT_TRUE(tap("save"));
         }},
        {"machine code scanned", "homepage", "washdetail",
         [this] {
             ASSERT_TRUE(tap("scan"));
             scan("FROTHLY-ARI001");
         }},
        {"machine of the strip tapped", "homepage", "washdetail",
         [this] {
             std::dynamic_pointer_cast<Dashboard2>(myapp.Dashboard)->cover()->openPage();
             runtime->advance(600);
             ASSERT_TRUE(tap("tile-001"));
         }},
        {"branches ticked", "branchList", "bookmark",
         [this] {
             ASSERT_TRUE(tap("tick-1"));
             ASSERT_TRUE(tap("confirm"));
         }},
        {"branch code scanned", "branchList", "bookmarkbyqrcode",
         [this] {
             ASSERT_TRUE(tap("qrscan"));
             scan("FROTHLY-ARI002");
         }},
    };
    uint32_t seed = seedOr(1601);
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.what);
        fuzzEndpoint(c.endpoint, recordedFor(c.endpoint), seed++, roundsOr(60), [&](int) {
            enter(c.scene);
            c.act();
            runtime->advance(kSceneChangeMs + 300);
            EXPECT_FALSE(runtime->natives().activityIndicator());
        });
        if (HasFailure()) return;
    }
}

// A message of the list, mutated as the back-end may have sent it, opened on its own screen; the
// read notice it may send gets a mutated answer too.
TEST_F(MemberActionsFuzzTest, MutatedMessagesOpenOnTheirOwnScreen) {
    enter("homepage");
    const auto& messages = recordedFor("messagelist")["ResultValues"];
    fuzzedEndpoint = "readmessage";
    const uint32_t seed = seedOr(1607);
    fuzz::AnswerMutator mutator(seed);
    for (int round = 0; round < roundsOr(150) && !HasFailure(); ++round) {
        const nlohmann::json message = mutator.mutateTree(messages[mutator.below(messages.size())]);
        fuzzedBody = mutator.mutateText(recordedFor("readmessage"));
        SCOPED_TRACE("FROTHLY_FUZZ_SEED=" + std::to_string(seed) + " round " + std::to_string(round) +
                     " message " + message.dump().substr(0, 600) + " answer " + fuzzedBody.substr(0, 300));
        runtime->scenes().gotoScene("message_detail",
                                    {.effect = engine::SceneEffect::None, .params = message});
        runtime->advance(kSceneChangeMs + 300);
        EXPECT_EQ(scene(), "message_detail");
        EXPECT_TRUE(tap("back"));
        runtime->advance(kSceneChangeMs + 300);
        EXPECT_EQ(caughtErrors(), std::vector<std::string>{});
        EXPECT_EQ(scene(), "homepage");
        EXPECT_FALSE(runtime->natives().activityIndicator());
    }
    EXPECT_GT(sentTo("readmessage").size(), 10u) << "the messages were too rarely unread to send a notice";
}

}  // namespace app
