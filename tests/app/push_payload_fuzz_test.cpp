// Mutated push notifications, as the push service hands them over: on the home screen, whose
// dashboard reloads for an update, and on a PromptPay bill, which leads on to the result only
// for its own payment; and mutated lists of the world's push sender, as the desktop's push
// service polls them. The screen stays (or leads on) and the activity indicator ends off.
#include "fuzz_fixture.h"

#include "engine/http_fake.h"
#include "services/push.h"

namespace app {

namespace {

class PushPayloadFuzzTest : public FuzzFixture {
protected:
    void SetUp() override {
        FuzzFixture::SetUp();
        launchOnRecordings();
        db().SET_DATA("newopen", "6");
        signInFromRecordings();
        myapp.topupValue = 100;
    }
    // The recorded notification with its data mutated; now and then the message too.
    services::PushNotification mutated(fuzz::AnswerMutator& mutator) {
        const auto& recorded = recordedFor("push_poll")[0];
        const auto message =
            mutator.below(4) == 0 ? mutator.anyValue(recorded["message"]) : recorded["message"];
        return {message.is_string() ? message.get<std::string>() : message.dump(),
                mutator.mutateTree(recorded["data"]), mutator.below(2) == 0};
    }
};

}  // namespace

TEST_F(PushPayloadFuzzTest, MutatedNotificationsOnTheHomeScreenAndOnABill) {
    struct Case {
        const char* scene;
        nlohmann::json params;
        std::vector<std::string> mayLeadTo;
        size_t ledOnAtLeast;  // rounds that must lead on, lest the mutations never match the bill
    };
    const Case cases[] = {
        {"homepage", nullptr, {"homepage"}, 0},
        {"topup_promtpay", {{"paymenttype", 9}}, {"topup_promtpay", "user_payment_complete"}, 10}};
    uint32_t seed = seedOr(1501);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        fuzz::AnswerMutator mutator(seed);
        size_t ledOn = 0;
        for (int round = 0; round < roundsOr(150) && !HasFailure(); ++round) {
            if (scene() != c.scene) {
                closePopups();
                runtime->scenes().gotoScene(c.scene,
                                            {.effect = engine::SceneEffect::None, .params = c.params});
                runtime->advance(kSceneChangeMs + 600);
                ASSERT_EQ(scene(), c.scene);
            }
            const auto notification = mutated(mutator);
            SCOPED_TRACE("FROTHLY_FUZZ_SEED=" + std::to_string(seed) + " round " + std::to_string(round) +
                         " data " + notification.additionalData.dump().substr(0, 600));
            push->deliver(notification);
            runtime->advance(kSceneChangeMs + 600);
            EXPECT_EQ(caughtErrors(), std::vector<std::string>{});
            EXPECT_NE(std::find(c.mayLeadTo.begin(), c.mayLeadTo.end(), scene()), c.mayLeadTo.end())
                << scene();
            EXPECT_FALSE(runtime->natives().activityIndicator());
            ledOn += scene() != c.scene;
        }
        EXPECT_GE(ledOn, c.ledOnAtLeast);
        ++seed;
    }
}

// The polling push service hands what it reads on to the app's own push service.
TEST_F(PushPayloadFuzzTest, MutatedListsOfThePushSender) {
    runtime->scenes().gotoScene("homepage", {.effect = engine::SceneEffect::None});
    runtime->advance(kSceneChangeMs + 600);
    ASSERT_EQ(scene(), "homepage");
    std::string list;
    engine::FakeHttpClient senderHttp(*runtime);
    senderHttp.setHandler([&list](const engine::FakeHttpClient::Sent&) -> engine::FakeHttpClient::Script {
        return {engine::httpAnswer(200, list)};
    });
    services::LocalPushService sender(*runtime, "test-device", &senderHttp, "https://push.example/poll");
    size_t handedOn = 0;
    sender.start("", "", [this, &handedOn](const services::PushNotification& notification) {
        ++handedOn;
        push->deliver(notification);
    });
    nlohmann::json recorded = recordedFor("push_poll");
    const uint32_t seed = seedOr(1503);
    fuzz::AnswerMutator mutator(seed);
    for (int round = 0; round < roundsOr(150) && !HasFailure(); ++round) {
        recorded[0]["id"] = round + 2;  // newer than every notification before
        list = mutator.mutateText(recorded);
        SCOPED_TRACE("FROTHLY_FUZZ_SEED=" + std::to_string(seed) + " round " + std::to_string(round) +
                     " list " + list.substr(0, 600));
        runtime->advance(3100);  // the next poll
        EXPECT_EQ(caughtErrors(), std::vector<std::string>{});
        EXPECT_EQ(scene(), "homepage");
        EXPECT_FALSE(runtime->natives().activityIndicator());
    }
    // A plain list after all that is still read and handed on.
    const size_t before = handedOn;
    recorded[0]["id"] = 1'000'000;
    list = recorded.dump();
    runtime->advance(3100);
    EXPECT_EQ(handedOn, before + 1);
}

}  // namespace app
