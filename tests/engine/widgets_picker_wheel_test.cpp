// Picker wheels: the starting rows, turning a column by dragging or tapping, selecting rows from
// the program and the driver, and the values read back.
#include "engine/widgets/picker_wheel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/widgets/widget_driver_commands.h"
#include "widgets_fixture.h"

namespace engine {
namespace {

class PickerWheelTest : public WidgetTest {
protected:
    // A wheel over the whole width with its top at y 200: its middle band is y 291..331 (the
    // wheel is 222 high, rows 40). Months on the left (120 wide), days in the rest.
    std::shared_ptr<PickerWheel> addWheel(int monthStart = 1) {
        PickerWheelOptions o;
        o.columns = {{{"Jan", "Feb", "Mar", "Apr", "May"}, monthStart, TextAlign::Left, 120},
                     {{"1", "2", "3", "4", "5", "6"}, 3, TextAlign::Right, 0}};
        auto w = PickerWheel::create(rt, o);
        w->setAnchor(0, 0);
        w->setPosition(0, 200);
        w->setTestName("dates");
        rt.stage().scenes()->insert(w);
        return w;
    }
    static std::vector<std::string> labels(const PickerWheel& w) {
        std::vector<std::string> out;
        for (const auto& v : w.values()) out.push_back(v.value + "#" + std::to_string(v.index));
        return out;
    }
};

using Labels = std::vector<std::string>;

TEST_F(PickerWheelTest, StartsOnTheGivenRowsAndFallsBackToTheFirstOutsideThem) {
    EXPECT_EQ(labels(*addWheel(2)), (Labels{"Feb#2", "3#3"}));
    rt.console().drain();
    EXPECT_EQ(labels(*addWheel(9)), (Labels{"Jan#1", "3#3"}));
    auto lines = rt.console().drain();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("startIndex 9"), std::string::npos);
}

TEST_F(PickerWheelTest, DragTurnsOnlyTheColumnUnderTheFingerAndSettlesOnTheNearestRow) {
    auto w = addWheel();
    drag({60, 311}, {60, 226}, 5);  // 85 up: a little over two rows
    rt.advance(300);
    EXPECT_EQ(labels(*w), (Labels{"Mar#3", "3#3"}));
    drag({200, 311}, {200, 500}, 5);  // far down: the first row is the end of it
    rt.advance(300);
    EXPECT_EQ(labels(*w), (Labels{"Mar#3", "1#1"}));
}

TEST_F(PickerWheelTest, TapAboveOrBelowTheBandTurnsThatRowIntoIt) {
    auto w = addWheel(3);
    tap(60, 311 + 40);  // the row under the band
    EXPECT_EQ(w->values()[0].index, 4);
    tap(60, 311 - 80);  // two rows above
    EXPECT_EQ(w->values()[0].index, 2);
    tap(60, 311 - 80);  // beyond the first row: stays on it
    EXPECT_EQ(w->values()[0].index, 1);
}

TEST_F(PickerWheelTest, SelectRowAcceptsOnlyRowsThatExist) {
    auto w = addWheel();
    struct Case {
        int column, row;
        bool ok;
    };
    const Case cases[] = {{1, 5, true},  {2, 6, true},  {1, 6, false},
                          {0, 1, false}, {3, 1, false}, {2, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(w->selectRow(c.column, c.row), c.ok) << c.column << "/" << c.row;
    EXPECT_EQ(labels(*w), (Labels{"May#5", "6#6"}));
}

TEST_F(PickerWheelTest, EmptyColumnReadsAsNoValue) {
    PickerWheelOptions o;
    o.columns = {{}};
    auto w = PickerWheel::create(rt, o);
    rt.stage().scenes()->insert(w);
    tap(160, 240);
    ASSERT_EQ(w->values().size(), 1u);
    EXPECT_EQ(w->values()[0].value, "");
    EXPECT_EQ(w->values()[0].index, 0);
    EXPECT_FALSE(w->selectRow(1, 1));
}

TEST_F(PickerWheelTest, DriverPicksARowByTheWheelsName) {
    auto w = addWheel();
    Driver driver(rt);
    addWidgetDriverCommands(driver, rt);
    auto answer = driver.execute(R"({"cmd":"pick","name":"dates","column":2,"row":5})");
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["values"][1]["value"], "5");
    EXPECT_EQ(answer["values"][1]["index"], 5);
    EXPECT_EQ(driver.execute(R"({"cmd":"pick","name":"dates","row":4})")["values"][0]["value"], "Apr");

    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {R"({"cmd":"pick","name":"nothing","row":1})", "nothing visible is named \"nothing\""},
        {R"({"cmd":"pick","name":"dates","column":3,"row":1})", "column must be 1 to 2"},
        {R"({"cmd":"pick","name":"dates","row":9})", "row must be 1 to 5 in column 1"},
        {R"({"cmd":"pick","name":"dates","row":"2"})", "field \"row\" must be a whole number"},
    };
    for (const auto& c : cases) {
        auto failed = driver.execute(c.line);
        EXPECT_EQ(failed["ok"], false) << c.line;
        EXPECT_EQ(failed["error"], c.error) << c.line;
    }
    w->setTestName("");
    auto other = RectShape::create(0, 0, 10, 10);
    other->setTestName("dates");
    rt.stage().scenes()->insert(other);
    EXPECT_EQ(driver.execute(R"({"cmd":"pick","name":"dates","row":1})")["error"],
              "\"dates\" is not a picker wheel");
}

}  // namespace
}  // namespace engine
