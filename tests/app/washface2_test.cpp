// The machine face: what it shows of its record, each state field on its own, the countdown with
// its phase rules for washers and dryers, the drum, freshness, the finished notice, and a face
// rebuilt mid-cycle that continues the countdown instead of starting over.
#include "class/washface2.h"

#include <gtest/gtest.h>

#include "class/dashcover.h"
#include "class/myapp.h"
#include "engine/group.h"
#include "engine/text.h"
#include "face_fixture.h"

namespace app {
namespace {

using nlohmann::json;

// Feeds a machine face the JSON its channel would carry and reads the result back from the pieces
// it draws. A test builds a face from a record, sends messages through the handler that create
// returned, moves the runtime's clock and then looks at texts, lamps and the highlighted row. Both
// the face and its handler are replaced by each build, so send reaches only the face built last,
// while older groups stay on the stage until removed. Time moves only by advance, which is why the
// clock texts can be compared to the second.
class Washface2Test : public FaceFixture {
protected:
    // Builds the face on the stage and keeps its handler.
    std::shared_ptr<engine::Group> build(const json& record) {
        face = std::make_shared<washface2>();
        auto made = face->create(0, 0, record);
        runtime->stage().root()->insert(made.group);
        handler = made.handler;
        return made.group;
    }
    void send(const json& message) { handler(message); }
    // Start and timestamp are both the current runtime time in seconds, so a message made before
    // an advance is already that much older when sent. A counter of 0 leaves the field out
    // altogether instead of sending a zero.
    json running(double period, double counter = 0) const {
        json m = {
            {"machinestate", "running"}, {"period", period}, {"starttime", now()}, {"timestamp", now()}};
        if (counter > 0) m["counter"] = counter;
        return m;
    }
    // Advances to `left` seconds before the end of a cycle that started at the epoch.
    void toRemaining(double period, double left) {
        // The advance is relative, so the time already passed is taken off: for period 2400 and
        // 900 left the target is 1,500,000 ms, and at 1000 ms the step is 1,499,000. Successive
        // calls need a falling `left`, or the step turns negative.
        runtime->advance(static_cast<int64_t>((period - left) * 1000) - runtime->clock().nowMs());
    }

    std::shared_ptr<washface2> face;
    ChannelHandler handler;
};

TEST_F(Washface2Test, ShowsNumberPriceAndTheUserOnlyWhenTheMachineIsTheMembers) {
    struct Case {
        const char* name;
        json changes;
        const char* user;
        const char* price;
    };
    // Each case changes one thing in the same washer record. The 30-character name shows its first
    // 25 characters followed by two dots, and the member's id counts as the same whether it comes
    // as a number or as text.
    const Case cases[] = {
        {"own", json::object(), "Ploy Demo", "40"},
        {"own, the id as text", {{"as_asset_userid", "5"}}, "Ploy Demo", "40"},
        {"another member", {{"as_asset_userid", 9}}, "Anonymous", "40"},
        {"no user", {{"as_asset_userid", nullptr}}, "Anonymous", "40"},
        {"30 characters",
         {{"user_fullname", "Abcdefghij Klmnopqrst Uvwxyzab"}},
         "Abcdefghij Klmnopqrst Uvw..",
         "40"},
        {"promotion 1", {{"as_asset_promotion", 1}}, "Ploy Demo", "30"},
        {"promotion 2 is none for a face", {{"as_asset_promotion", 2}}, "Ploy Demo", "40"},
    };
    for (const auto& c : cases) {
        json record = washer();
        // update replaces whole top-level fields and keeps a null as a value, so the "no user"
        // record still has the field, holding null.
        record.update(c.changes);
        auto group = build(record);
        EXPECT_EQ(textOf(group, "face-user"), c.user) << c.name;
        EXPECT_EQ(textOf(group, "face-number"), "005") << c.name;
        auto tag = allNamed(group, "price-tag").at(0);
        // The predicate accepts any text, because the tag is searched for its price by type and
        // not by name.
        EXPECT_EQ(findOf<engine::Text>(tag, [](const engine::Text&) { return true; })->text(), c.price)
            << c.name;
        group->removeSelf();
    }
    // No message has been sent to this dryer, so these are the values a face starts with: lamps
    // dark, clock at zero, no highlight and the phase bar hidden.
    auto group = build(dryer());
    for (const char* lamp : {"power", "lock", "door", "timer"}) EXPECT_FALSE(lit(group, lamp)) << lamp;
    EXPECT_EQ(textOf(group, "face-time"), "00:00");
    EXPECT_EQ(highlighted(group), "");
    EXPECT_FALSE(allNamed(group, "phase-bar").at(0)->isVisible());
    EXPECT_EQ(textOf(group, "row-2"), "Locked");
    EXPECT_EQ(textOf(group, "row-4"), "Cooling");
}

// On the narrowest phone the face is taller than the room above the dashboard's bottom bar, and
// the upper panel is crowded: each piece keeps clear of the others and of the screen's edges.
TEST_F(Washface2Test, PiecesStayInsideTheScreenClearOfEachOtherAndOfTheBottomBar) {
    json record = washer();
    // A name long enough to be cut and a price of four digits make the user line and the tag as
    // wide as this test needs to crowd the panel.
    record["user_fullname"] = "Abcdefghij Klmnopqrst Uvwxyzab";
    record["price"] = 1250;
    auto group = build(record);
    runtime->advance(20);
    auto box = [&](const char* name) { return allNamed(group, name).front()->contentBounds(); };
    const engine::Rect menu = box("face-menu"), avatar = box("face-avatar"), user = box("face-user");
    const engine::Rect bar = box("phase-bar"), tag = box("price-tag"), time = box("face-time");
    // The bar floats above the lower edge, so both the gap under it and its own height come off
    // the screen height.
    const double bottomBarTop = H() - kBottomBarGap - kBottomBarHeight;
    EXPECT_GE(user.x, 0);
    EXPECT_LE(user.x + user.width, bar.x);
    // From here the pieces are checked from top to bottom, menu, avatar, then user name, and all
    // but the menu must also end before the phase bar begins.
    EXPECT_GE(avatar.y, menu.y + menu.height);
    EXPECT_LE(avatar.y + avatar.height, user.y);
    EXPECT_LE(avatar.x + avatar.width, bar.x);
    EXPECT_LE(tag.y + tag.height, bottomBarTop);
    EXPECT_LE(tag.x + tag.width, W());
    EXPECT_GE(tag.x, time.x + time.width);
    auto tagGroup = std::dynamic_pointer_cast<engine::Group>(allNamed(group, "price-tag").front());
    ASSERT_TRUE(tagGroup);
    // Takes the tag's last child as the price text, so this check depends on the order in which
    // the tag inserts its children.
    const engine::Rect price = tagGroup->children().back()->contentBounds();
    EXPECT_GE(price.x, tag.x);
    EXPECT_LE(price.x + price.width, tag.x + tag.width);
}

TEST_F(Washface2Test, LampsFollowTheirFieldsEachOnItsOwnAndBroadcastKeepsTheHighlight) {
    auto group = build(washer());
    send(nullptr);  // an empty channel hands over absent
    // The line before hands over a message that is JSON null; this one hands over no message at
    // all. The handler must take both without setting a highlight.
    handler(std::nullopt);
    EXPECT_EQ(highlighted(group), "");
    send({{"doorstate", "close"}});
    EXPECT_TRUE(lit(group, "door"));
    send({{"doorlock", "lock"}, {"doorstate", "wide"}});  // an unknown value changes nothing
    EXPECT_TRUE(lit(group, "lock"));
    EXPECT_TRUE(lit(group, "door"));
    // A broadcast lights the lamp but leaves the highlight alone; the same field without
    // broadcast, sent next, is what moves the highlight to "Power On".
    send({{"power", "on"}, {"broadcast", 1}});
    EXPECT_TRUE(lit(group, "power"));
    EXPECT_EQ(highlighted(group), "");
    send({{"power", "on"}});
    EXPECT_EQ(highlighted(group), "Power On");
    // The value 3 is neither on nor off, so the power lamp keeps its state as well.
    send({{"machinestate", "running"}, {"power", 3}});  // no period: no countdown, no row 2
    EXPECT_EQ(highlighted(group), "Power On");
    EXPECT_FALSE(lit(group, "timer"));
    // Several fields in one message are each applied. Switching the power off darkens its lamp but
    // does not take back the highlight.
    send({{"doorstate", "open"},
          {"doorlock", "unlock"},
          {"power", "off"},
          {"machinestate", "alive"},
          {"ans", "offline"}});
    for (const char* lamp : {"power", "lock", "door"}) EXPECT_FALSE(lit(group, lamp)) << lamp;
    EXPECT_EQ(highlighted(group), "Power On");
}

TEST_F(Washface2Test, WasherCountsDownFromStartAndMovesThroughItsPhases) {
    auto group = build(washer());
    // Sent before any advance, because toRemaining counts from a cycle that starts at clock zero.
    send(running(2400));
    EXPECT_TRUE(lit(group, "timer"));
    EXPECT_EQ(highlighted(group), "Washing");
    runtime->advance(1000);
    EXPECT_EQ(textOf(group, "face-time"), "39:59");
    const auto cyan = std::static_pointer_cast<engine::Text>(allNamed(group, "face-time")[0])->style().color;
    EXPECT_NEAR(cyan.g, 0xDB / 255.0, 1e-3);
    struct Step {
        double left;
        const char* row;
        const char* time;
    };
    // Both limits are strict: 900 seconds left is still Washing and 899 is Rinse, 300 is still
    // Rinse and 299 is Spin. The steps run from much to little time left, since the clock only
    // goes forward.
    for (const Step& s :
         {Step{900, "Washing", "15:00"}, Step{899, "Rinse", "14:59"}, Step{300, "Rinse", "05:00"},
          Step{299, "Spin", "04:59"}, Step{0, "Spin", "00:00"}}) {
        toRemaining(2400, s.left);
        EXPECT_EQ(highlighted(group), s.row) << s.left;
        EXPECT_EQ(textOf(group, "face-time"), s.time) << s.left;
    }
    // Five seconds past the end the clock must stay at zero and not go negative, and the last
    // phase remains highlighted.
    runtime->advance(5000);
    EXPECT_EQ(textOf(group, "face-time"), "00:00");
    EXPECT_EQ(highlighted(group), "Spin");
}

TEST_F(Washface2Test, CounterCountsFromTheTimestampAndASecondRunningReplacesTheCountdown) {
    auto group = build(washer());
    // With a counter the time left is period minus counter, 2400 - 600 = 1800 seconds, and one
    // second later 1799, shown as 29:59.
    send(running(2400, 600));
    runtime->advance(1000);
    EXPECT_EQ(textOf(group, "face-time"), "29:59");
    // The new cycle starts at the current second, so 100 becomes 99 after one second, 01:39, and
    // 89 after ten more, 01:29.
    send(running(100));
    runtime->advance(1000);
    EXPECT_EQ(textOf(group, "face-time"), "01:39");
    runtime->advance(10000);
    EXPECT_EQ(textOf(group, "face-time"), "01:29");  // one countdown: the first would be far higher
    send({{"machinestate", "finished"}});
    EXPECT_EQ(textOf(group, "face-time"), "00:00");
    EXPECT_EQ(highlighted(group), "Complete");
    EXPECT_FALSE(lit(group, "timer"));
    // Time goes on after the finish to show that no countdown is left running that would write the
    // clock again.
    runtime->advance(5000);
    EXPECT_EQ(textOf(group, "face-time"), "00:00");
}

TEST_F(Washface2Test, DryerRunsOnlyWithPauseStatusZeroThenDriesAndCools) {
    auto group = build(dryer());
    json paused = running(1800);
    paused["pauseStatus"] = 1;
    send(paused);
    json none = running(1800);  // no pauseStatus at all is no 0 either
    send(none);
    runtime->advance(1000);
    EXPECT_FALSE(lit(group, "timer"));
    EXPECT_EQ(highlighted(group), "");
    EXPECT_EQ(textOf(group, "face-time"), "00:00");

    // Made anew after the advance so that its start is the present second; the earlier messages
    // carry a start one second old.
    json go = running(1800);
    go["pauseStatus"] = 0;
    send(go);
    // The dryer begins on "Locked" and moves to "Drying" with the first second that passes.
    EXPECT_EQ(highlighted(group), "Locked");
    EXPECT_TRUE(lit(group, "timer"));
    runtime->advance(1000);
    EXPECT_EQ(highlighted(group), "Drying");
    // Moves 1,198,000 ms. With the second already gone that is 1199 of 1800 seconds, which leaves
    // 601.
    runtime->advance(1799000 - 600000 - 1000);  // 601 s left
    EXPECT_EQ(highlighted(group), "Drying");
    runtime->advance(1000);  // exactly 600: stays
    EXPECT_EQ(highlighted(group), "Drying");
    // 599 seconds are left, the first value under the limit of 600.
    runtime->advance(1000);
    EXPECT_EQ(highlighted(group), "Cooling");
}

TEST_F(Washface2Test, RunningWhoseEndHasPassedShowsZeroWasherStaysWashingDryerCools) {
    for (const json& record : {washer(), dryer()}) {
        auto group = build(record);
        // A 60-second cycle begun 600 seconds ago ended 540 seconds ago. The pauseStatus of 0 is
        // there for the dryer, which would not run without it.
        json late = {
            {"machinestate", "running"}, {"period", 60}, {"starttime", now() - 600}, {"pauseStatus", 0}};
        send(late);
        runtime->advance(1000);
        EXPECT_EQ(textOf(group, "face-time"), "00:00");
        // Comparing the whole record tells which of the two machines this round is about.
        EXPECT_EQ(highlighted(group), record == dryer() ? "Cooling" : "Washing");
        group->removeSelf();
    }
}

// Numbers beyond every cycle (and beyond whole seconds) from a machine make far-off clocks, not
// overflows: a start in the far past has ended, an endless period counts down from its limit.
TEST_F(Washface2Test, RunningWithFarOffNumbersShowsAClockAndItsFreshness) {
    struct Case {
        const char* name;
        json message;
        const char* time;
    };
    // The start of -9.3e18 lies just below the smallest 64-bit integer. The endless period is held
    // at 2^53 seconds, so after one second 2^53 - 1 = 9007199254740991 are left, which is
    // 2501999792983 hours, 36 minutes and 31 seconds. In the last case 1e308 + 1e308 exceeds a
    // double and becomes infinity, which shows as 00:00.
    const Case cases[] = {
        {"start in the far past",
         {{"machinestate", "running"}, {"period", 180}, {"starttime", -9.3e18}},
         "00:00"},
        {"counter since the far past",
         {{"machinestate", "running"}, {"period", 180}, {"counter", 1}, {"timestamp", -1e308}},
         "00:00"},
        {"endless period, from now", {{"machinestate", "running"}, {"period", 1e308}}, "2501999792983:36:31"},
        {"period minus counter beyond a double's range",
         {{"machinestate", "running"}, {"period", 1e308}, {"counter", -1e308}},
         "00:00"},
    };
    for (const auto& c : cases) {
        auto group = build(washer());
        send(c.message);
        runtime->advance(1000);
        EXPECT_EQ(textOf(group, "face-time"), c.time) << c.name;
        // Makes 62 seconds without a message, past the 60 after which a face may show the age of
        // its state, so that text is read with these numbers too.
        runtime->advance(61000);
        EXPECT_NE(textOf(group, "face-fresh"), "?") << c.name;
        group->removeSelf();
    }
}

TEST_F(Washface2Test, DrumTurnsThreeTimesEvery7500MsAfterHalfASecondAndPausesWhenStopped) {
    auto group = build(washer());
    auto drum = allNamed(group, "drum").at(0);
    send(running(2400));
    runtime->advance(500);
    EXPECT_DOUBLE_EQ(drum->rotation(), 0);
    // Half of the 7500 ms have passed since the wait ended, so half of three turns, 1080 / 2 = 540
    // degrees, within 5.
    runtime->advance(3750);
    EXPECT_NEAR(drum->rotation(), 540, 5);
    // A pause empties the clock and holds the drum at its angle, not back at zero.
    send({{"machinestate", "pause"}});
    const double stopped = drum->rotation();
    runtime->advance(3000);
    EXPECT_DOUBLE_EQ(drum->rotation(), stopped);
    EXPECT_EQ(textOf(group, "face-time"), "00:00");
    EXPECT_EQ(highlighted(group), "Washing");  // pause keeps lamps and highlight
    EXPECT_TRUE(lit(group, "timer"));
    send(running(2400));
    // One second is longer than the half-second wait, so the drum must have moved on from the
    // angle where it stopped.
    runtime->advance(1000);
    EXPECT_GT(drum->rotation(), stopped);
}

TEST_F(Washface2Test, QuietMachineShowsHowOldItsStateIsAndNoSignalAfterFiveMinutes) {
    for (const char* lang : {"en", "th"}) {
        myapp.lang = lang;
        auto group = build(washer());
        auto mark = allNamed(group, "no-signal").at(0);
        // Ages count from the latest message, so this one starts the timeline afresh for each
        // language although the clock keeps running.
        send(running(2400));
        runtime->advance(60000);
        EXPECT_EQ(textOf(group, "face-fresh"), "") << lang;
        runtime->advance(1000);
        EXPECT_EQ(textOf(group, "face-fresh"),
                  lang == std::string("en") ? "updated 61 s ago" : "อัปเดต 61 วินาทีที่แล้ว");
        // 61 + 238 = 299 seconds of silence, one short of the five minutes; the next second makes
        // it 300 and the mark appears.
        runtime->advance(238000);
        EXPECT_FALSE(mark->isVisible()) << lang;
        runtime->advance(1000);
        EXPECT_TRUE(mark->isVisible()) << lang;
        EXPECT_EQ(findOf<engine::Text>(mark, [](const engine::Text&) { return true; })->text(),
                  lang == std::string("en") ? "no signal" : "ไม่มีสัญญาณ");
        // A message about the door alone is enough to clear the mark and the age; it need not
        // mention the cycle.
        send({{"doorstate", "close"}});
        EXPECT_FALSE(mark->isVisible()) << lang;
        EXPECT_EQ(textOf(group, "face-fresh"), "") << lang;
        send({{"machinestate", "finished"}});
        runtime->advance(400000);
        EXPECT_FALSE(mark->isVisible()) << "a finished machine may stay quiet";
        group->removeSelf();
    }
}

TEST_F(Washface2Test, FinishedOwnMachineIsToldOnceAndNeverForAnotherMembers) {
    myapp.lang = "en";
    auto group = build(washer());
    send(running(60));
    runtime->advance(61000);
    for (int i = 0; i < 3; ++i) send({{"machinestate", "finished"}});  // lock, door: the same state again
    // Held by reference, so the later size checks see notices added after this line.
    auto& notes = runtime->natives().notifications();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].text, "Your washer No. 005 is done");
    ASSERT_EQ(runtime->natives().toasts().size(), 1u);
    EXPECT_EQ(runtime->natives().toasts()[0].text, "Your washer No. 005 is done");

    // This face never saw its machine running, so a "finished" that comes first, and again, gives
    // no notice.
    build(washer());  // the reload after the push: the stored "finished" comes first
    send({{"machinestate", "finished"}});
    json other = dryer();
    other["as_asset_userid"] = 9;
    build(other);
    json go = running(60);
    // Without it the dryer would not start, and the silence about another member's machine would
    // prove nothing.
    go["pauseStatus"] = 0;
    send(go);
    send({{"machinestate", "finished"}});
    EXPECT_EQ(notes.size(), 1u);

    myapp.lang = "th";
    build(dryer());
    // The message from above still fits, as the clock has not moved since it was made.
    send(go);
    send({{"machinestate", "finished"}});
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].text, "เครื่องอบผ้าหมายเลข 003 ของคุณอบเสร็จแล้ว");
}

TEST_F(Washface2Test, FaceRebuiltMidCycleContinuesTheCountdownAndPhase) {
    auto first = build(washer());
    send(running(1200));
    runtime->advance(400000);  // 800 s left: rinse
    EXPECT_EQ(highlighted(first), "Rinse");
    first->removeSelf();
    face.reset();

    auto again = build(washer());
    // Counter and start time agree: 400 of 1200 seconds are gone, so 800 are left, shown as 13:20.
    // The new face must go straight to Rinse without passing through Washing.
    json stored = {{"machinestate", "running"},
                   {"period", 1200},
                   {"counter", 400},
                   {"timestamp", now()},
                   {"starttime", kEpoch}};
    send(stored);
    EXPECT_EQ(highlighted(again), "Rinse");
    EXPECT_EQ(textOf(again, "face-time"), "13:20");
    send(stored);  // the same state live: nothing restarts
    runtime->advance(1000);
    EXPECT_EQ(textOf(again, "face-time"), "13:19");
}

TEST_F(Washface2Test, PriceTagSetsTheMachineIdleAndTheMenuIconOpensTheMenu) {
    // Takes the place of the app's page arranger and counts how often the menu is asked for.
    struct CountingArranger : PageArranger {
        void accessMenu() override { ++opened; }
        int opened = 0;
    };
    auto arranger = std::make_shared<CountingArranger>();
    myapp.arranger = arranger;
    build(dryer());
    runtime->advance(20);
    ASSERT_TRUE(tap("price-tag"));
    runtime->advance(20);
    ASSERT_EQ(published().size(), 1u);
    EXPECT_EQ(published()[0], json({{"cmd", "set_idle"}, {"device_mac", "a4cf12010003"}, {"type", "dryer"}}));
    ASSERT_TRUE(tap("face-menu"));
    EXPECT_EQ(arranger->opened, 1);
    auto lines = consoleLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "tap menu icon"), lines.end());
    // myapp outlives the test, so the counting arranger is taken out again.
    myapp.arranger.reset();
}

}  // namespace
}  // namespace app
