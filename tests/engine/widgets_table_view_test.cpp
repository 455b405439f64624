// Table views: rows rendered on demand, row touches against drags, the pull beyond the top and
// the limits, deleting and reloading rows, programmed scrolling, looks, and handlers that
// delete what they were called for.
#include "engine/widgets/table_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/text.h"
#include "widgets_fixture.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Builds lists on the fixture's runtime, moves them by touches, programmed scrolls and row edits,
// then compares the content position, the set of rendered rows, pixels and a text log. The
// handlers that addList installs count renders by row index and write row phases and limit reports
// into the same log, so a test can check their order against each other. The content position is 0
// at the top and turns negative as the list moves towards later rows. Rows count from 1.
constexpr double kRow = 75;
constexpr double kHeight = 300;  // four rows show at a time

// The render counts and the log belong to the fixture, not to a list. A test that builds several
// lists gets their entries run together unless it clears them in between.
class TableViewTest : public WidgetTest {
protected:
    // A 200 x 300 list with its top-left corner at the origin and `rows` rows of 75 units whose
    // params hold their titles.
    std::shared_ptr<TableView> addList(size_t rows, TableViewOptions o = {}) {
        // Size, row height and the two row handlers replace whatever the caller put in `o`;
        // colours, `noLines` and the listener pass through.
        o.width = 200;
        o.height = kHeight;
        o.rowHeight = kRow;
        o.onRowRender = [this](const RowRenderEvent& e) {
            // Counted under the index the row has while it renders, so a row that later moves up
            // keeps its earlier count under the old number.
            renders[e.row->index()] += 1;
            const auto& params = e.row->params();
            // Rows inserted without params render an empty text. The check comes first because the
            // params are read through a const reference, where looking up a missing key is not
            // allowed.
            std::string title = params.contains("title") ? params["title"].get<std::string>() : "";
            e.row->group()->insert(Text::create(rt.assets(), title, {}));
        };
        o.onRowTouch = [this](const RowTouchEvent& e) {
            // The names are picked by the numeric value of the phase, so their order has to match
            // the order of the enumerators.
            static const char* kPhases[] = {"press",     "release",    "tap",
                                            "swipeLeft", "swipeRight", "cancelled"};
            log.push_back(std::string(kPhases[static_cast<int>(e.phase)]) + ":" +
                          std::to_string(e.row->index()));
            // Runs after the entry is logged: a handler that deletes the row cannot change the
            // index already written, and the phase it acted on still shows in the log.
            if (onRow) onRow(e);
        };
        // A test that brings its own listener gets no "limit:" entries in the log.
        if (!o.listener)
            o.listener = [this](const TableViewEvent& e) {
                if (e.phase == ScrollPhase::LimitReached)
                    log.push_back(e.direction == ScrollDirection::Down ? "limit:down" : "limit:up");
            };
        auto list = TableView::create(rt, o);
        list->setAnchor(0, 0);
        rt.stage().scenes()->insert(list);
        for (size_t i = 1; i <= rows; ++i)
            list->insertRow({.params = {{"title", "row " + std::to_string(i)}}});
        return list;
    }

    // The indexes come out in ascending order, so front() is the topmost rendered row.
    static std::vector<size_t> rendered(const TableView& list) {
        std::vector<size_t> out;
        for (size_t i = 1; i <= list.getNumRows(); ++i)
            if (list.getRowAtIndex(i)->isRendered()) out.push_back(i);
        return out;
    }
    // Rows that lie at least partly in the visible area but have no content.
    static std::vector<size_t> blankVisibleRows(const TableView& list) {
        // The distance from the top of the content to the top of the view. At position -250 the
        // view covers 250..550, which touches rows 4 (225..300) to 8 (525..600). The sums hold
        // only for lists whose rows are all kRow high.
        double top = -list.getContentPosition();
        std::vector<size_t> out;
        for (size_t i = 1; i <= list.getNumRows(); ++i) {
            double rowTop = (i - 1) * kRow;
            // Both comparisons are strict, so a row that merely meets an edge does not count: at
            // position 0 row 5 starts at exactly 300 and is left out.
            if (rowTop < top + kHeight && rowTop + kRow > top && !list.getRowAtIndex(i)->isRendered())
                out.push_back(i);
        }
        return out;
    }
    // Lets a finger rest, then lifts it without speed.
    void restAndLift(Point at) {
        // Without this pause the lift would carry the drag's speed and start a glide, and the
        // exact positions checked afterwards would not hold.
        rt.advance(200);
        touch(TouchPhase::Ended, at.x, at.y);
    }

    std::map<size_t, int> renders;  // row index -> times rendered
    Log log;
    // Optional hook for tests that act from inside a row touch; it is called for every phase.
    std::function<void(const RowTouchEvent&)> onRow;
};

TEST_F(TableViewTest, LongListRendersOnlyRowsNearTheVisibleAreaAndRendersAgainOnReturn) {
    auto list = addList(200);
    auto shown = rendered(*list);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 1u);
    EXPECT_TRUE(blankVisibleRows(*list).empty());
    EXPECT_LE(shown.size(), 8u);  // four visible, a few more below
    EXPECT_EQ(list->getRowAtIndex(1)->group()->child(0)->shownText(), "row 1");

    list->scrollToY(-7500, 0);  // row 101 at the top
    shown = rendered(*list);
    EXPECT_TRUE(blankVisibleRows(*list).empty());
    // The bound is wider than at the top of the list because spare rows may now lie on both sides
    // of the visible ones.
    EXPECT_LE(shown.size(), 12u);
    EXPECT_GT(shown.front(), 90u);
    EXPECT_FALSE(list->getRowAtIndex(1)->isRendered());
    EXPECT_EQ(list->getRowAtIndex(1)->group(), nullptr);

    list->scrollToY(0, 0);
    EXPECT_TRUE(list->getRowAtIndex(1)->isRendered());
    // Once when the row was inserted and once on the return, since its content was dropped in
    // between.
    EXPECT_EQ(renders[1], 2);
    EXPECT_EQ(renders[101], 1);
    EXPECT_FALSE(list->getRowAtIndex(101)->isRendered());
}

TEST_F(TableViewTest, DraggedAndGlidingContentKeepsEveryVisibleRowRendered) {
    auto list = addList(200);
    // The last argument keeps the finger down, so the position is read in mid-drag: 280 to 30
    // moves the content up by exactly 250.
    drag({100, 280}, {100, 30}, 10, false);
    EXPECT_DOUBLE_EQ(list->getContentPosition(), -250);
    EXPECT_TRUE(blankVisibleRows(*list).empty());
    restAndLift({100, 30});

    drag({100, 280}, {100, 80}, 4);  // a flick
    double before = list->getContentPosition();
    // Looked at after each frame, because a row filled one frame late would no longer show at the
    // end of the glide.
    for (int frame = 0; frame < 60; ++frame) {
        rt.advance(kFrameMs);
        EXPECT_EQ(blankVisibleRows(*list), std::vector<size_t>{}) << "frame " << frame;
    }
    EXPECT_LT(list->getContentPosition(), before - 300);  // it glided far
    EXPECT_LE(rendered(*list).size(), 12u);
}

// What the finger does decides the ending. Moving 20 sideways and 4 down still releases but is no
// tap; 60 upwards scrolls and cancels; 90 sideways is a swipe despite a drift of 5 or 10. A locked
// list does not scroll, yet lifting at 260, on row 4 (225..300), cancels the press on row 2.
TEST_F(TableViewTest, RowTouchesEndInTapSwipeOrCancel) {
    struct Case {
        const char* name;
        Point from, to;
        bool locked;
        Log want;
    };
    // Row 2 spans 75..150.
    const Case cases[] = {
        {"tap", {100, 100}, {100, 100}, false, {"press:2", "release:2", "tap:2"}},
        {"wander", {100, 100}, {120, 104}, false, {"press:2", "release:2"}},
        {"drag", {100, 100}, {100, 40}, false, {"press:2", "cancelled:2"}},
        {"swipe left", {150, 100}, {60, 110}, false, {"press:2", "swipeLeft:2"}},
        {"swipe right", {60, 100}, {150, 95}, false, {"press:2", "swipeRight:2"}},
        {"locked, lifted on row 4", {100, 100}, {100, 260}, true, {"press:2", "cancelled:2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto list = addList(20);
        list->setIsLocked(c.locked);
        drag(c.from, c.to, 5, false);
        restAndLift(c.to);
        EXPECT_EQ(log, c.want);
        // Only the drag moves the content, from 100 to 40, so by -60; the vertical drift of the
        // swipes must not scroll at all.
        EXPECT_DOUBLE_EQ(list->getContentPosition(), std::string(c.name) == "drag" ? -60 : 0);
        // Each case puts its list in the same place, so the old one has to go before the next
        // touches.
        list->removeSelf();
    }
}

TEST_F(TableViewTest, PressedRowShowsItsOverColourUntilLifted) {
    TableViewOptions o;
    // Each pair holds the resting colour first and the colour under a finger second.
    o.rowColor = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    o.lineColor = {0, 1, 0, 1};
    auto list = addList(3, o);
    // Becomes row 4 with colours of its own; the pixel at 3 * 75 + 40 = 265 lies inside it and
    // shows that they win over the list's.
    list->insertRow({.rowColor = RowColors{{1, 1, 0, 1}, {0, 0, 0, 1}}});
    EXPECT_TRUE(near(pixel(150, 40), {1, 0, 0, 1}));
    EXPECT_TRUE(near(pixel(150, kRow - 0.5), {0, 1, 0, 1}));  // the separator
    EXPECT_TRUE(near(pixel(150, 3 * kRow + 40), {1, 1, 0, 1}));
    touch(TouchPhase::Began, 150, 40);
    EXPECT_TRUE(near(pixel(150, 40), {0, 0, 1, 1}));
    touch(TouchPhase::Ended, 150, 40);
    EXPECT_TRUE(near(pixel(150, 40), {1, 0, 0, 1}));

    o.noLines = true;
    auto plain = addList(1, o);
    // Below the first list, which ends at 300, so its pixels do not mix with this one's. The
    // sample at 394.5 is where a separator would be.
    plain->setY(320);
    EXPECT_TRUE(near(pixel(150, 320 + kRow - 0.5), {1, 0, 0, 1}));
}

TEST_F(TableViewTest, HeadingRowsAndAGlidingListTakeNoRowTouches) {
    auto list = addList(0);
    list->insertRow({.isCategory = true});
    for (int i = 0; i < 100; ++i) list->insertRow();
    tap(100, 30);
    EXPECT_TRUE(log.empty());

    rt.advance(100);
    // Starts well inside the list, so the flick has room to glide and meets neither end.
    list->scrollToY(-1000, 0);
    drag({100, 280}, {100, 80}, 4);  // a flick
    log.clear();
    rt.advance(50);
    tap(100, 150);  // stops the glide instead of pressing a row
    EXPECT_TRUE(log.empty());
    double stopped = list->getContentPosition();
    rt.advance(500);
    EXPECT_DOUBLE_EQ(list->getContentPosition(), stopped);
    tap(100, 150);
    EXPECT_EQ(log.size(), 3u);  // press, release, tap once it rests
}

// The rule a page applies to refresh: a drag that began at the top and pulled the content more
// than 60 units down reloads when the list reports arriving back at its top.
TEST_F(TableViewTest, PullBeyondTheTopIsReportedAndSeparates59From61) {
    struct Case {
        double finger;  // the content follows half of it beyond the top
        double pull;
        int reloads;
    };
    for (const Case& c : {Case{118, 59, 0}, Case{122, 61, 1}}) {
        SCOPED_TRACE(c.finger);
        // Starting at 1 rather than 0 means no pull can be marked until a Began event has reported
        // a start at the top.
        double startedAt = 1, maxPull = 0;
        bool mark = false;
        int reloads = 0;
        TableViewOptions o;
        o.listener = [&](const TableViewEvent& e) {
            // The comma puts both assignments under the if: each new drag notes its start and
            // drops a mark left by the one before.
            if (e.phase == ScrollPhase::Began) startedAt = e.target->getContentPosition(), mark = false;
            if (e.phase == ScrollPhase::Moved) {
                maxPull = std::max(maxPull, e.pull);
                if (startedAt == 0 && e.pull > 60) mark = true;
            }
            if (e.phase == ScrollPhase::LimitReached && e.direction == ScrollDirection::Down && mark) {
                // Cleared at once, so another limit report after the same drag cannot count a
                // second reload.
                mark = false;
                reloads += 1;
            }
        };
        auto list = addList(10, o);
        // The finger's 118 gives a pull of 59 and 122 gives 61, one on each side of the limit,
        // which itself would not reload.
        drag({100, 50}, {100, 50 + c.finger}, 10, false);
        EXPECT_DOUBLE_EQ(maxPull, c.pull);
        EXPECT_DOUBLE_EQ(list->getContentPosition(), c.pull);
        restAndLift({100, 50 + c.finger});
        rt.advance(500);
        EXPECT_EQ(reloads, c.reloads);
        EXPECT_DOUBLE_EQ(list->getContentPosition(), 0);
        list->removeSelf();
    }
}

TEST_F(TableViewTest, LimitsAreReportedAtBothEndsEvenForAShortList) {
    auto list = addList(2);  // shorter than the view
    drag({100, 20}, {100, 120}, 5, false);
    restAndLift({100, 120});
    // Gives the content time to settle at 0 again; only then does the next drag, starting at 140,
    // press row 2 (75..150).
    rt.advance(500);
    drag({100, 140}, {100, 20}, 5, false);
    restAndLift({100, 20});
    EXPECT_EQ(log, (Log{"press:1", "cancelled:1", "limit:down", "press:2", "cancelled:2", "limit:up"}));

    list->removeSelf();
    log.clear();
    auto tall = addList(20);
    tall->scrollToY(-1100, 0);  // 1500 - 300 is the lower end
    // The finger travels 140: the first 100 reach the end at -1200, and the remaining 40 count
    // half, which gives -1220. The limit is reported while the finger is still down.
    drag({100, 280}, {100, 140}, 5, false);
    EXPECT_EQ(log.back(), "limit:up");
    EXPECT_DOUBLE_EQ(tall->getContentPosition(), -1220);  // pulled 40 beyond it
    restAndLift({100, 140});
    rt.advance(500);
    EXPECT_DOUBLE_EQ(tall->getContentPosition(), -1200);
}

TEST_F(TableViewTest, DeletingRowsRenumbersMovesUpAndInsertingAfterwardsStartsAfresh) {
    auto list = addList(5);
    auto third = list->getRowAtIndex(3);
    // The numbers all refer to the list as it was before the call: rows 1, 3 and 5 stay, and old
    // row 3 becomes row 2.
    list->deleteRows({2, 4, 9});
    EXPECT_EQ(list->getNumRows(), 3u);
    EXPECT_EQ(third->index(), 2u);
    EXPECT_EQ(list->getRowAtIndex(2), third);
    EXPECT_DOUBLE_EQ(third->group()->parent()->y(), kRow);  // the row moved up into the gap
    EXPECT_EQ(rt.console().drain(),
              (std::vector<std::string>{
                  "tableView: deleteRows: there is no row 9 (rows are 1 to 5); it is left out"}));
    list->removeSelf();

    auto many = addList(200);
    many->scrollToY(-5000, 0);
    // Row 70 starts at 69 * 75 = 5175, inside the view of 5000..5300, so the deletion also has to
    // drop live content.
    auto kept = many->getRowAtIndex(70);
    many->deleteAllRows();
    EXPECT_EQ(many->getNumRows(), 0u);
    // Index 0 marks a row that no longer belongs to a list, though the test still holds it.
    EXPECT_EQ(kept->index(), 0u);
    EXPECT_FALSE(kept->isRendered());
    EXPECT_DOUBLE_EQ(many->getContentPosition(), 0);
    renders.clear();
    for (int i = 0; i < 3; ++i) many->insertRow({.params = {{"title", "new"}}});
    EXPECT_EQ(rendered(*many), (std::vector<size_t>{1, 2, 3}));
    EXPECT_EQ(renders, (std::map<size_t, int>{{1, 1}, {2, 1}, {3, 1}}));
    tap(100, 100);
    EXPECT_EQ(log, (Log{"press:2", "release:2", "tap:2"}));
}

TEST_F(TableViewTest, ReloadDataRendersTheRenderedRowsAgainWithFreshGroups) {
    auto list = addList(100);
    auto before = rendered(*list);
    // Kept across the reload so that it can be compared with the new group and asked whether it
    // has left the stage.
    auto oldGroup = list->getRowAtIndex(1)->group();
    list->reloadData();
    EXPECT_EQ(rendered(*list), before);
    EXPECT_NE(list->getRowAtIndex(1)->group(), oldGroup);
    EXPECT_EQ(oldGroup->stage(), nullptr);
    for (size_t i : before) EXPECT_EQ(renders[i], 2) << "row " << i;
    // Row 50 was never near the view, and a reload must not render it.
    EXPECT_EQ(renders.count(50), 0u);
}

TEST_F(TableViewTest, ScrollToIndexBringsTheRowToTheTopWithinTheList) {
    auto list = addList(200);
    bool done = false;
    list->scrollToIndex(100, 300, [&] { done = true; });
    // Half of the 300 ms scroll has passed here; the next 200 ms carry it past its end.
    rt.advance(150);
    EXPECT_FALSE(done);
    rt.advance(200);
    EXPECT_TRUE(done);
    // 99 rows lie above row 100, so the position is -7425.
    EXPECT_DOUBLE_EQ(list->getContentPosition(), -99 * kRow);
    EXPECT_TRUE(list->getRowAtIndex(100)->isRendered());
    EXPECT_TRUE(blankVisibleRows(*list).empty());

    list->scrollToIndex(200, 0);
    // Row 200 cannot reach the top: that would need -14925, but the content ends at 15000 and the
    // view needs 300 of it, so the scroll stops at -14700.
    EXPECT_DOUBLE_EQ(list->getContentPosition(), -(200 * kRow - kHeight));
    EXPECT_TRUE(list->getRowAtIndex(200)->isRendered());
}

TEST_F(TableViewTest, MalformedArgumentsAreRefusedWithAConsoleLine) {
    TableViewOptions o;
    auto list = addList(0, o);
    list->insertRow({.rowHeight = std::nan("")});
    list->insertRow({.rowHeight = -3});
    list->insertRow({.rowHeight = 20});
    EXPECT_DOUBLE_EQ(list->getRowAtIndex(1)->height(), kRow);
    EXPECT_DOUBLE_EQ(list->getRowAtIndex(2)->height(), kRow);
    EXPECT_DOUBLE_EQ(list->getRowAtIndex(3)->height(), 20);
    EXPECT_EQ(list->getRowAtIndex(0), nullptr);
    EXPECT_EQ(list->getRowAtIndex(4), nullptr);
    list->scrollToY(std::nan(""), 0);
    list->scrollToIndex(0, 0);
    list->deleteRows({0});
    // Two refused heights, the NaN position, index 0 for scrolling and index 0 for deleting; the
    // height of 20 is accepted without a line.
    EXPECT_EQ(rt.console().drain().size(), 5u);
    EXPECT_EQ(list->getNumRows(), 3u);
    EXPECT_DOUBLE_EQ(list->getContentPosition(), 0);

    TableViewOptions bad;
    bad.width = -5;
    bad.height = std::nan("");
    bad.rowHeight = 0;
    auto odd = TableView::create(rt, bad);
    // Three bad options share a single line. The size falls back to 0 and the row height to 40.
    EXPECT_EQ(rt.console().drain().size(), 1u);
    EXPECT_DOUBLE_EQ(odd->insertRow()->height(), 40);
    EXPECT_DOUBLE_EQ(odd->width(), 0);
    EXPECT_DOUBLE_EQ(odd->height(), 0);
}

// Every action runs inside the release handler, while the touch is still being dealt with. The tap
// that would follow must then not be reported, so each log ends at "release:2".
TEST_F(TableViewTest, HandlersMayDeleteTheirRowOrRemoveTheList) {
    struct Case {
        const char* name;
        std::function<void(TableView&)> act;
        Log want;
    };
    const Case cases[] = {
        {"delete all on release", [](TableView& l) { l.deleteAllRows(); }, {"press:2", "release:2"}},
        {"delete own row on release", [](TableView& l) { l.deleteRows({2}); }, {"press:2", "release:2"}},
        {"remove the list", [](TableView& l) { l.removeSelf(); }, {"press:2", "release:2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto list = addList(20);
        onRow = [&](const RowTouchEvent& e) {
            if (e.phase == RowTouchPhase::Release) c.act(*e.target);
        };
        tap(100, 100);
        rt.advance(100);
        EXPECT_EQ(log, c.want);
        // The handler refers to this turn's case, so it must not outlive the turn.
        onRow = nullptr;
        list->removeSelf();
    }
    EXPECT_TRUE(errors.empty());

    // A render handler that deletes rows as they come in.
    TableViewOptions o;
    // Built without addList, which would replace the render handler under test.
    o.width = 200;
    o.height = kHeight;
    // The handler is stored before the list exists, and a shared pointer inside it would make the
    // list keep itself alive.
    std::weak_ptr<TableView> weak;
    o.onRowRender = [&](const RowRenderEvent& e) {
        if (auto l = weak.lock()) l->deleteRows({e.row->index()});
    };
    auto eating = TableView::create(rt, o);
    weak = eating;
    for (int i = 0; i < 5; ++i) eating->insertRow();
    // Zero rows are left only if the handler ran for all five, each deleted as it was rendered.
    EXPECT_EQ(eating->getNumRows(), 0u);
}

}  // namespace
}  // namespace engine
