// Radio switches: one on per parent group, onPress, states set by the program, and a drag that
// starts on a switch still scrolling the view that holds it.
#include "engine/widgets/radio_switch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/scroll_view.h"
#include "engine/widgets/widget_style.h"
#include "widgets_fixture.h"

namespace engine {
namespace {

// Tests radio switches by tapping them and by setting their state, with each onPress report kept
// in `pressed` as the id and the new state. Which switches exclude one another depends on their
// parent group, so a test places them with addGroup and addRadio and then checks their states.
// Groups stay at the origin, so a switch's position in its group is also where to tap.
class RadioSwitchTest : public WidgetTest {
protected:
    // A 20 x 20 switch centred at (x, y) in `group`.
    std::shared_ptr<RadioSwitch> addRadio(const std::shared_ptr<Group>& group, const std::string& id,
                                          double x, double y, bool on = false) {
        RadioSwitchOptions o;
        o.id = id;
        o.initialSwitchState = on;
        o.onPress = [this](const RadioEvent& e) {
            pressed.push_back(e.target->id() + (e.isOn ? ":on" : ":off"));
        };
        auto r = RadioSwitch::create(rt, o);
        r->setPosition(x, y);
        group->insert(r);
        return r;
    }
    std::shared_ptr<Group> addGroup() {
        auto g = Group::create();
        rt.stage().scenes()->insert(g);
        return g;
    }
    std::vector<std::string> pressed;
};

TEST_F(RadioSwitchTest, TouchTurnsOneOnAndItsSiblingsOffButNotOtherGroups) {
    auto gender = addGroup(), news = addGroup();
    auto male = addRadio(gender, "male", 20, 20, true);
    auto female = addRadio(gender, "female", 60, 20);
    auto yes = addRadio(news, "yes", 20, 60, true);

    tap(60, 20);
    EXPECT_FALSE(male->isOn());
    EXPECT_TRUE(female->isOn());
    EXPECT_TRUE(yes->isOn());
    tap(60, 20);  // touching the one that is on keeps it on
    EXPECT_TRUE(female->isOn());
    // The second tap reports again although nothing changed, and male being turned off reports
    // nothing.
    EXPECT_EQ(pressed, (std::vector<std::string>{"female:on", "female:on"}));
}

TEST_F(RadioSwitchTest, StateSetByTheProgramKeepsTheGroupExclusiveWithoutOnPress) {
    auto g = addGroup();
    auto a = addRadio(g, "a", 20, 20, true);
    auto b = addRadio(g, "b", 60, 20);
    b->setState(true);
    EXPECT_FALSE(a->isOn());
    // Turning off the one that is on leaves the group with none; no sibling takes its place.
    b->setState(false);
    EXPECT_FALSE(a->isOn());
    EXPECT_FALSE(b->isOn());
    EXPECT_TRUE(pressed.empty());
}

TEST_F(RadioSwitchTest, DrawnLookShowsTheThemeDotOnlyWhenOn) {
    auto g = addGroup();
    auto r = addRadio(g, "a", 20, 20);
    EXPECT_TRUE(near(pixel(20, 20), widget_style::kWhite));
    r->setState(true);
    EXPECT_TRUE(near(pixel(20, 20), widget_style::kTheme));
}

TEST_F(RadioSwitchTest, DragStartingOnASwitchScrollsTheViewHoldingIt) {
    ScrollViewOptions o;
    o.width = 200;
    o.height = 200;
    auto view = ScrollView::create(rt, o);
    view->setAnchor(0, 0);
    view->setScrollHeight(600);
    rt.stage().scenes()->insert(view);
    auto choices = Group::create();
    view->insert(choices);
    auto r = addRadio(choices, "a", 100, 100);
    // The finger stays down, so the switch turns on without waiting for a lift, and no glide adds
    // to the distance. Content of 600 in a view of 200 can move by 400, so the 60 is not cut
    // short.
    drag({100, 100}, {100, 40}, 6, false);
    EXPECT_TRUE(r->isOn());
    EXPECT_DOUBLE_EQ(view->contentPosition().y, -60);
}

}  // namespace
}  // namespace engine
