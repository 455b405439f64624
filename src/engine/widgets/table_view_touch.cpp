// Table views: following a finger on a row from press to tap, swipe or cancel, and handing
// drags to the list.
#include <cmath>

#include "engine/group.h"
#include "engine/runtime.h"
#include "engine/widgets/table_view.h"

namespace engine {

namespace {
constexpr double kTapSlop = 10;        // units a finger may wander in a tap
constexpr double kSwipeDistance = 30;  // units sideways that make a stroke a swipe
}  // namespace

bool TableView::onRowTouch(const std::shared_ptr<TableRow>& row, const TouchEvent& e) {
    if (e.phase == TouchPhase::Began) {
        // Headings take no touches, and a finger on a gliding list stops it: both leave the
        // touch to the scroll view below.
        if (row->isCategory() || m_scroll->moving() || !row->isRendered()) return false;
        row->m_touchId = e.id;
        m_rt.touches().setFocus(row->m_view, e.id);
        row->showOver(true);
        reportRow(RowTouchPhase::Press, row, e);
        return true;
    }
    if (row->m_touchId != e.id) return false;
    switch (e.phase) {
        case TouchPhase::Moved:
            if (passDragToScrollView(*row->m_view, e)) {
                row->m_touchId.reset();
                row->showOver(false);
                reportRow(RowTouchPhase::Cancelled, row, e);
            } else {
                row->showOver(row->over(e.pos));
            }
            return true;
        case TouchPhase::Ended:
            endRowTouch(row, e);
            return true;
        case TouchPhase::Cancelled:
            row->m_touchId.reset();
            row->showOver(false);
            reportRow(RowTouchPhase::Cancelled, row, e);
            return true;
        case TouchPhase::Began:
            break;
    }
    return true;
}

void TableView::endRowTouch(const std::shared_ptr<TableRow>& row, const TouchEvent& e) {
    row->m_touchId.reset();
    row->showOver(false);
    double dx = e.pos.x - e.start.x, dy = e.pos.y - e.start.y;
    if (std::abs(dx) > kSwipeDistance && std::abs(dx) > std::abs(dy)) {
        reportRow(dx < 0 ? RowTouchPhase::SwipeLeft : RowTouchPhase::SwipeRight, row, e);
        return;
    }
    if (!row->over(e.pos)) {
        reportRow(RowTouchPhase::Cancelled, row, e);
        return;
    }
    reportRow(RowTouchPhase::Release, row, e);
    if (row->index() == 0 || removed()) return;  // the release deleted the row or the list
    if (std::hypot(dx, dy) <= kTapSlop) reportRow(RowTouchPhase::Tap, row, e);
}

void TableView::reportRow(RowTouchPhase phase, const std::shared_ptr<TableRow>& row, const TouchEvent& e) {
    if (!m_options.onRowTouch) return;
    auto handler = m_options.onRowTouch;  // it may delete rows or remove the list
    handler(RowTouchEvent{phase, row, e.start, e.pos, this});
}

}  // namespace engine
