// The swipe panel: one face per record with its channel subscribed and registered, the page
// positions, the 40-point drag rule with snap back, taps that pass the touch layer, and a face
// whose first state is the stored message of its channel.
#include "class/swipePanel2.h"

#include <gtest/gtest.h>

#include "class/myapp.h"
#include "engine/group.h"
#include "face_fixture.h"

namespace app {
namespace {

using nlohmann::json;

class SwipePanel2Test : public FaceFixture {
protected:
    void make(const json& records) {
        panel = std::make_shared<swipePanel2>();
        group = panel->create(0, 0, records);
        runtime->stage().root()->insert(group);
    }
    std::vector<double> pageXs() const {
        std::vector<double> xs;
        for (const auto& child : group->children())
            if (child->isGroup()) xs.push_back(child->x());
        return xs;
    }
    void drag(double dx) {
        drive({{"cmd", "drag"}, {"x1", 160}, {"y1", 300}, {"x2", 160 + dx}, {"y2", 300}, {"ms", 200}});
        runtime->advance(450);
    }
    json three() const {
        json third = washer();
        third["device_macaddress"] = "a4cf12010007";
        third["asset_id"] = 7;
        return json::array({washer(), dryer(), third});
    }

    std::shared_ptr<swipePanel2> panel;
    std::shared_ptr<engine::Group> group;
};

TEST_F(SwipePanel2Test, OneFacePerRecordSubscribedAndRegisteredTheFirstFadingIn) {
    json records = three();
    records.push_back("not a record");
    make(records);
    EXPECT_EQ(myapp.connector, (std::map<std::string, std::string>{{"0005", "frothly.bkk01.a4cf12010005"},
                                                                   {"0003", "frothly.bkk01.a4cf12010003"},
                                                                   {"7", "frothly.bkk01.a4cf12010007"}}));
    runtime->advance(100);
    std::string subscribe;
    for (const auto& sent : fake->sent())
        if (sent.request.url.find("/v2/subscribe/") != std::string::npos) subscribe = sent.request.url;
    for (const char* mac : {"a4cf12010005", "a4cf12010003", "a4cf12010007"})
        EXPECT_NE(subscribe.find(mac), std::string::npos) << mac;
    EXPECT_EQ(pageXs(), (std::vector<double>{0, 2 * W(), 2 * W()}));
    runtime->advance(400);
    std::vector<double> alphas;
    for (const auto& child : group->children())
        if (child->isGroup()) alphas.push_back(child->alpha());
    EXPECT_EQ(alphas, (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(panel->page(), 1);
}

TEST_F(SwipePanel2Test, DragsTurnPagesOnlyBeyondFortyPointsAndWithinTheFaces) {
    make(three());
    runtime->advance(500);
    struct Step {
        double dx;
        int page;
        std::vector<double> xs;
    };
    const double w = W();
    const Step steps[] = {
        {-30, 1, {0, 2 * w, 2 * w}},  // snaps back
        {41, 1, {0, 2 * w, 2 * w}},   // no page before the first
        {-41, 2, {-w, 0, 2 * w}},    {-41, 3, {-w, -w, 0}}, {-41, 3, {-w, -w, 0}},  // the last page stays
        {41, 2, {-w, 0, 2 * w}},
    };
    for (const Step& s : steps) {
        drag(s.dx);
        EXPECT_EQ(panel->page(), s.page) << s.dx;
        auto xs = pageXs();
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], s.xs[i], 0.5) << s.dx << " page " << i + 1;
    }
    std::vector<double> alphas;
    for (const auto& child : group->children())
        if (child->isGroup()) alphas.push_back(child->alpha());
    EXPECT_EQ(alphas[1], 1);  // the new current page faded in
}

TEST_F(SwipePanel2Test, TapsPassTheTouchLayerToThePriceTag) {
    make(json::array({dryer()}));
    runtime->advance(500);
    ASSERT_TRUE(tap("price-tag"));
    runtime->advance(20);
    auto sent = published();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["cmd"], "set_idle");
    EXPECT_EQ(sent[0]["type"], "dryer");
}

// The channel's stored message alone makes the first state: "Complete" with the timer lamp dark,
// and what it does not carry as the face was built. A cycle this app never saw running is not
// announced.
TEST_F(SwipePanel2Test, FaceWhoseStoredStateIsFinishedShowsCompleteAndTellsNothing) {
    fake->setHandler([](const engine::FakeHttpClient::Sent& sent) -> engine::FakeHttpClient::Script {
        const std::string& url = sent.request.url;
        if (url.find("/v2/subscribe/") != std::string::npos)
            return {engine::httpAnswer(200, R"({"t":{"t":"100","r":1},"m":[]})"), 10'000'000};
        if (url.find("/v3/history/") != std::string::npos)
            return {engine::httpAnswer(
                200, R"({"status":200,"error":false,"channels":{"frothly.bkk01.a4cf12010005":)"
                     R"([{"message":{"machinestate":"finished"},"timetoken":"17000000000000000"}]}})")};
        return {engine::httpAnswer(200, R"([1,"Sent","15000000000000001"])")};
    });
    make(json::array({washer()}));
    runtime->advance(500);
    EXPECT_EQ(highlighted(group), "Complete");
    for (const char* lamp : {"power", "lock", "door", "timer"}) EXPECT_FALSE(lit(group, lamp)) << lamp;
    EXPECT_EQ(textOf(group, "face-time"), "00:00");
    EXPECT_TRUE(runtime->natives().notifications().empty());
    EXPECT_TRUE(runtime->natives().toasts().empty());
}

}  // namespace
}  // namespace app
