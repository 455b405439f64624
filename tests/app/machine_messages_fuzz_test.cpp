// Mutated messages of the machine controllers, as the real-time service delivers them, to the
// faces of the dashboard and to the payment preview; mutated subscribe and history answers of
// the service; and mutated start answers to the preview.
// The screen stays, the preview closes as it should and leaves the activity indicator off.
#include "fuzz_fixture.h"

#include <deque>

#include "class/connector.h"
#include "class/previewAsset.h"
#include "services/realtime_client.h"

namespace app {

namespace {

using engine::FakeHttpClient;
using engine::httpAnswer;

constexpr double kRecordedNow = 1798575668;  // the wall clock when the messages were recorded

class MachineMessagesFuzzTest : public FuzzFixture {
protected:
    void SetUp() override {
        FuzzFixture::SetUp();
        launchOnRecordings();
        db().SET_DATA("newopen", "6");
        runtime->clock().setWallSeconds(kRecordedNow);
        signInFromRecordings();
        myapp.MemberInfo = recordedFor("getmemberinfo")["ResultValues"][0];
        channelHttp = std::make_unique<FakeHttpClient>(*runtime);
        channelHttp->setHandler([this](const FakeHttpClient::Sent& sent) -> FakeHttpClient::Script {
            const std::string& url = sent.request.url;
            if (url.find("/v2/subscribe/") != std::string::npos) {
                // A handshake only learns the timetoken; with nothing to say the poll is held a
                // while, as the service holds it.
                if (url.find("&tt=0&") != std::string::npos) return {httpAnswer(200, envelope(""))};
                if (polls.empty()) return {httpAnswer(200, envelope("")), 500};
                auto next = std::move(polls.front());
                polls.pop_front();
                return {httpAnswer(200, next)};
            }
            if (url.find("/v3/history/") != std::string::npos) return {httpAnswer(200, stored)};
            if (url.find("/leave") != std::string::npos) return {httpAnswer(200, R"({"status":200})")};
            return {httpAnswer(200, R"([1,"Sent","15000000000000001"])")};
        });
        services::RealtimeConfig config;
        config.origin = "https://ps.example.test";
        config.publishKey = "pub";
        config.subscribeKey = "sub";
        config.uuid = "install-1";
        setMachineLink(services::RealtimeClient::create(*runtime, *channelHttp, config));
    }
    void TearDown() override {
        setMachineLink(nullptr);
        myapp.Dashboard.reset();
        FuzzFixture::TearDown();
    }

    // A message text on the channel, in the next answer of the subscribe poll; the poll is
    // answered as soon as the client asks again, which it may do only after a pause when the
    // answer before was broken.
    void machineSays(const std::string& channel, const std::string& message) {
        m_timetoken += 100;
        polls.push_back(envelope(R"({"c":)" + nlohmann::json(channel).dump() + R"(,"d":)" + message +
                                 R"(,"p":{"t":")" + std::to_string(m_timetoken) + R"(","r":1}})"));
    }
    // A subscribe answer at the newest timetoken with these messages.
    std::string envelope(const std::string& messages) const {
        return R"({"t":{"t":")" + std::to_string(m_timetoken) + R"(","r":1},"m":[)" + messages + "]}";
    }
    // Runs until the client took every queued poll answer, at most a minute of virtual time.
    void deliver() {
        for (int i = 0; i < 60 && !polls.empty(); ++i) runtime->advance(1000);
        EXPECT_TRUE(polls.empty()) << "the real-time client stopped asking";
    }
    // A recorded message of the machine, other than the commands the app sent.
    nlohmann::json anyRecordedState(fuzz::AnswerMutator& mutator) {
        std::vector<nlohmann::json> states;
        for (const auto& message : recordedFor("machine_messages"))
            if (!message.contains("cmd")) states.push_back(message);
        return states[mutator.below(states.size())];
    }
    static nlohmann::json recordedWith(const char* key) {
        for (const auto& message : recordedFor("machine_messages"))
            if (message.contains(key)) return message;
        return nullptr;
    }

    bool subscribed(const std::string& channel) const {
        for (const auto& sent : channelHttp->sent())
            if (sent.request.url.find("/v2/subscribe/sub/" + channel) != std::string::npos) return true;
        return false;
    }

    size_t historyRequests() const {
        size_t asked = 0;
        for (const auto& sent : channelHttp->sent())
            asked += sent.request.url.find("/v3/history/") != std::string::npos;
        return asked;
    }

    std::unique_ptr<FakeHttpClient> channelHttp;
    std::deque<std::string> polls;
    std::string stored = R"({"status":200,"error":false,"channels":{}})";  // the channels' stored messages

private:
    uint64_t m_timetoken = 1000;
};

}  // namespace

TEST_F(MachineMessagesFuzzTest, MutatedStatesReachTheFacesOfTheDashboard) {
    runtime->scenes().gotoScene("homepage", {.effect = engine::SceneEffect::None});
    runtime->advance(kSceneChangeMs + 600);
    const std::string channel = *channelName(recordedFor("washlist")["ResultValues"][0]);
    ASSERT_TRUE(subscribed(channel)) << "no face listens to the machine in use";
    const uint32_t seed = seedOr(1301);
    fuzz::AnswerMutator mutator(seed);
    for (int round = 0; round < roundsOr(300) && !HasFailure(); ++round) {
        const std::string message = mutator.mutateText(anyRecordedState(mutator));
        SCOPED_TRACE("FROTHLY_FUZZ_SEED=" + std::to_string(seed) + " round " + std::to_string(round) +
                     " message " + message.substr(0, 600));
        machineSays(channel, message);
        deliver();
        runtime->advance(1100);  // a tick of a countdown
        EXPECT_EQ(caughtErrors(), std::vector<std::string>{});
        EXPECT_EQ(scene(), "homepage");
    }
}

// Mutated answers of the subscribe poll itself: its cursor, its list of envelopes and their
// fields. After each, the client asks again (at the latest after its longest back-off), and it
// still takes a plain message at the end.
TEST_F(MachineMessagesFuzzTest, MutatedSubscribeAnswersReachTheFaces) {
    runtime->scenes().gotoScene("homepage", {.effect = engine::SceneEffect::None});
    runtime->advance(kSceneChangeMs + 600);
    const std::string channel = *channelName(recordedFor("washlist")["ResultValues"][0]);
    ASSERT_TRUE(subscribed(channel));
    const uint32_t seed = seedOr(1304);
    fuzz::AnswerMutator mutator(seed);
    for (int round = 0; round < roundsOr(150) && !HasFailure(); ++round) {
        machineSays(channel, anyRecordedState(mutator).dump());
        const std::string answer = mutator.mutateText(nlohmann::json::parse(polls.back()));
        polls.back() = answer;
        SCOPED_TRACE("FROTHLY_FUZZ_SEED=" + std::to_string(seed) + " round " + std::to_string(round) +
                     " answer " + answer.substr(0, 600));
        deliver();
        runtime->advance(1100);
        EXPECT_EQ(caughtErrors(), std::vector<std::string>{});
        EXPECT_EQ(scene(), "homepage");
    }
    const size_t polled = channelHttp->sent().size();
    machineSays(channel, anyRecordedState(mutator).dump());
    deliver();
    EXPECT_GT(channelHttp->sent().size(), polled);
}

// The newest stored message of a channel reaches a face when it subscribes: each round builds
// the dashboard anew (as a language change does) with a mutated history answer.
TEST_F(MachineMessagesFuzzTest, MutatedStoredStatesReachTheFacesWhenTheySubscribe) {
    const std::string channel = *channelName(recordedFor("washlist")["ResultValues"][0]);
    const uint32_t seed = seedOr(1303);
    fuzz::AnswerMutator mutator(seed);
    for (int round = 0; round < roundsOr(150) && !HasFailure(); ++round) {
        const nlohmann::json history = {
            {"status", 200},
            {"error", false},
            {"error_message", ""},
            {"channels",
             {{channel, nlohmann::json::array({{{"message", anyRecordedState(mutator)},
                                                {"timetoken", "17985756286760004"},
                                                {"uuid", "machine-a4cf12010005"}}})}}}};
        stored = mutator.mutateText(history);
        SCOPED_TRACE("FROTHLY_FUZZ_SEED=" + std::to_string(seed) + " round " + std::to_string(round) +
                     " history " + stored.substr(0, 600));
        const size_t asked = historyRequests();
        runtime->scenes().gotoScene(round == 0 ? "homepage" : "tempScene",
                                    {.effect = engine::SceneEffect::None});
        runtime->advance(kSceneChangeMs + 1100);
        EXPECT_GT(historyRequests(), asked) << "no face asked for the stored state";
        EXPECT_EQ(caughtErrors(), std::vector<std::string>{});
        EXPECT_EQ(scene(), "homepage");
    }
}

TEST_F(MachineMessagesFuzzTest, MutatedAnswersAndStartAnswersReachThePreview) {
    runtime->scenes().gotoScene("homepage", {.effect = engine::SceneEffect::None});
    runtime->advance(kSceneChangeMs + 600);
    const nlohmann::json record = recordedFor("washdetail")["ResultValues"][0];
    const std::string channel = *channelName(record);
    const nlohmann::json alive = recordedWith("ans"), ack = recordedWith("processing");
    // Mutated: the ping's answer, the start's acknowledgement, the back-end's start answer, or
    // the member read that shows the balance after the start.
    enum class Mutated { Alive, Ack, WashStart, MemberRead };
    uint32_t seed = seedOr(1302);
    for (Mutated mutated : {Mutated::Alive, Mutated::Ack, Mutated::WashStart, Mutated::MemberRead}) {
        fuzzedEndpoint = mutated == Mutated::WashStart    ? "washstart"
                         : mutated == Mutated::MemberRead ? "getmemberinfo"
                                                          : "";
        fuzz::AnswerMutator mutator(seed);
        for (int round = 0; round < roundsOr(100) && !HasFailure(); ++round) {
            fuzzedBody = mutator.mutateText(
                recordedFor(mutated == Mutated::MemberRead ? "getmemberinfo" : "washstart"));
            const std::string aliveText =
                mutated == Mutated::Alive ? mutator.mutateText(alive) : alive.dump();
            const std::string ackText = mutated == Mutated::Ack ? mutator.mutateText(ack) : ack.dump();
            SCOPED_TRACE("FROTHLY_FUZZ_SEED=" + std::to_string(seed) + " part " +
                         std::to_string(static_cast<int>(mutated)) + " round " + std::to_string(round) +
                         " answer " + aliveText.substr(0, 300) + " ack " + ackText.substr(0, 300) + " fed " +
                         (fuzzedEndpoint.empty() ? "" : fuzzedBody.substr(0, 300)));
            runtime->clock().setWallSeconds(kRecordedNow);  // the recorded answers are of this ping
            ASSERT_TRUE(previewAsset().create(record, 1));
            machineSays(channel, aliveText);
            deliver();
            tap("preview-pay");
            runtime->advance(100);
            machineSays(channel, ackText);
            deliver();
            runtime->advance(3100);  // the card closes 3 s after the acknowledgement
            closePopups();
            for (const char* close : {"preview-overlay-close", "preview-close"}) tap(close);
            runtime->advance(100);
            EXPECT_FALSE(myapp.popupShow) << "the card stayed open";
            EXPECT_FALSE(runtime->natives().activityIndicator());
            EXPECT_EQ(caughtErrors(), std::vector<std::string>{});
            EXPECT_EQ(scene(), "homepage");
        }
        ++seed;
    }
    EXPECT_GT(sentTo("washstart").size(), 100u)
        << "the preview was paid too rarely to reach its start answers";
}

}  // namespace app
