// A vertical list of rows on a scroll view. Rows are drawn on demand: only those in or near the
// visible area have content (onRowRender fills them as they come into view, and rows scrolled
// far away let go of it). Rows report presses, taps and swipes; the list reports its drags, how
// far it is pulled down beyond its top, and its limits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/forward.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/table_row.h"
#include "engine/widgets/widget_group.h"

namespace engine {

// Began, Moved and Ended follow a finger that drags the list (a touch that stays a row's tap
// sends none; one that starts on a row and turns into a drag begins when the list takes it).
struct TableViewEvent {
    ScrollPhase phase = ScrollPhase::Began;
    Point start, pos;                                 // the finger, content units (not for LimitReached)
    ScrollDirection direction = ScrollDirection::Up;  // LimitReached: Down at the top
    // How far the content stands below its top, pulled down beyond it; 0 when it is not.
    double pull = 0;
    TableView* target = nullptr;
};

struct RowRenderEvent {
    std::shared_ptr<TableRow> row;  // its group() is new and empty
    TableView* target = nullptr;
};

// Press when a finger goes down on a row, then one of: Release (lifted over the row, followed by
// Tap when the finger stayed where it went down), SwipeLeft / SwipeRight (lifted after a sideways
// stroke), Cancelled (the list took the drag, the finger was lifted elsewhere, or the system
// cancelled the touch).
enum class RowTouchPhase { Press, Release, Tap, SwipeLeft, SwipeRight, Cancelled };

struct RowTouchEvent {
    RowTouchPhase phase = RowTouchPhase::Press;
    std::shared_ptr<TableRow> row;
    Point start, pos;  // the finger, content units
    TableView* target = nullptr;
};

struct TableViewOptions {
    double width = 0, height = 0;
    double rowHeight = 40;  // of rows inserted without their own
    Color backgroundColor = widget_style::kWhite;
    RowColors rowColor;
    Color lineColor = widget_style::kRim;
    bool noLines = false;
    bool hideBackground = false;
    bool isBounceEnabled = true;
    bool isLocked = false;
    std::function<void(const TableViewEvent&)> listener;
    std::function<void(const RowRenderEvent&)> onRowRender;
    std::function<void(const RowTouchEvent&)> onRowTouch;
};

struct TableRowOptions {
    double rowHeight = 0;  // 0: the list's
    std::optional<RowColors> rowColor;
    std::optional<Color> lineColor;
    bool isCategory = false;  // a heading: takes no row touches
    nlohmann::json params;
};

class TableView : public WidgetGroup {
public:
    static std::shared_ptr<TableView> create(Runtime& rt, TableViewOptions options);
    ~TableView() override;

    // Appends a row at the end of the list.
    std::shared_ptr<TableRow> insertRow(TableRowOptions options = {});
    // Indices are 1-based, as index() gives them; the rows after them move up.
    void deleteRows(const std::vector<size_t>& indices);
    void deleteAllRows();
    // Renders the rendered rows again, with fresh groups.
    void reloadData();
    size_t getNumRows() const { return m_rows.size(); }
    std::shared_ptr<TableRow> getRowAtIndex(size_t index) const;

    // The content's offset: 0 at the top, negative when scrolled down.
    double getContentPosition() const;
    // Moves the content to offset `y` (limited to the list) in `timeMs`.
    void scrollToY(double y, int64_t timeMs = 400, std::function<void()> onComplete = {});
    // Brings the row of `index` to the top, as far as the list allows.
    void scrollToIndex(size_t index, int64_t timeMs = 400, std::function<void()> onComplete = {});
    // A locked list reports touches but does not move.
    void setIsLocked(bool locked);

private:
    TableView(Runtime& rt, TableViewOptions options);
    void build();
    void onScroll(const ScrollEvent& e);
    void layOutRows();
    // Renders the rows near the visible area and lets go of those far from it.
    void updateRendered();
    void render(const std::shared_ptr<TableRow>& row);
    bool onRowTouch(const std::shared_ptr<TableRow>& row, const TouchEvent& e);
    void endRowTouch(const std::shared_ptr<TableRow>& row, const TouchEvent& e);
    void reportRow(RowTouchPhase phase, const std::shared_ptr<TableRow>& row, const TouchEvent& e);

    Runtime& m_rt;
    TableViewOptions m_options;
    std::shared_ptr<ScrollView> m_scroll;
    std::vector<std::shared_ptr<TableRow>> m_rows;      // in list order
    std::vector<std::shared_ptr<TableRow>> m_rendered;  // the rows that have content
    bool m_dragging = false;
};

}  // namespace engine
