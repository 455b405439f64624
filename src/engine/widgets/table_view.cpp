// Table views: the rows' places, rendering the rows near the visible area, and the list's
// events and scrolling.
#include "engine/widgets/table_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/lifetime.h"
#include "engine/runtime.h"

namespace engine {

namespace {
// Keeps every row as a light record in list order and gives display objects just to those near the
// visible area. Each insertion or deletion runs layOutRows, which renumbers and stacks the rows,
// and then updateRendered, which releases far views and renders near ones. The inner scroll view
// calls updateRendered again whenever its content moves. App handlers run in the middle of this
// and may change the list, so the state has to be consistent before each of them is called.
constexpr double kDefaultRowHeight = 40;

bool isHeight(double h) { return std::isfinite(h) && h > 0; }
}  // namespace

std::shared_ptr<TableView> TableView::create(Runtime& rt, TableViewOptions options) {
    auto view = std::shared_ptr<TableView>(new TableView(rt, std::move(options)));
    // build takes weak references to the list, so it can't run in the constructor, before a
    // shared_ptr owns the object.
    view->build();
    return view;
}

TableView::TableView(Runtime& rt, TableViewOptions options)
    : WidgetGroup(std::max(0.0, options.width), std::max(0.0, options.height)),
      m_rt(rt),
      m_options(std::move(options)) {}

TableView::~TableView() = default;

void TableView::build() {
    if (!isHeight(m_options.rowHeight)) {
        m_rt.console().print("tableView: rowHeight " + std::to_string(m_options.rowHeight) +
                             " is not a height above 0; rows are " + std::to_string(kDefaultRowHeight) +
                             " high unless they give their own");
        m_options.rowHeight = kDefaultRowHeight;
    }
    ScrollViewOptions scroll;
    scroll.width = width();
    scroll.height = height();
    scroll.horizontalScrollDisabled = true;
    scroll.isBounceEnabled = m_options.isBounceEnabled;
    scroll.isLocked = m_options.isLocked;
    scroll.hideBackground = m_options.hideBackground;
    scroll.backgroundColor = m_options.backgroundColor;
    // The list owns the scroll view and the scroll view owns these callbacks; a strong reference
    // would close a cycle and leak both.
    scroll.listener = [weak = weakSelf(this)](const ScrollEvent& e) {
        if (auto self = weak.lock()) self->onScroll(e);
    };
    scroll.contentMoved = [weak = weakSelf(this)] {
        if (auto self = weak.lock()) self->updateRendered();
    };
    m_scroll = ScrollView::create(m_rt, std::move(scroll));
    m_scroll->setAnchor(0, 0);
    insert(m_scroll);
}

std::shared_ptr<TableRow> TableView::insertRow(TableRowOptions options) {
    double h = options.rowHeight;
    if (!isHeight(h)) {
        // A height of 0 means "not given" and takes the list's height silently; other unusable
        // values are reported as well.
        if (h != 0)
            m_rt.console().print("tableView: insertRow: rowHeight " + std::to_string(h) +
                                 " is not a height above 0; the row takes the list's rowHeight");
        h = m_options.rowHeight;
    }
    TableRow::Looks looks{options.rowColor.value_or(m_options.rowColor), std::nullopt};
    // noLines wins over a row's own lineColor.
    if (!m_options.noLines) looks.line = options.lineColor.value_or(m_options.lineColor);
    auto row = std::shared_ptr<TableRow>(
        new TableRow(width(), h, options.isCategory, looks, std::move(options.params)));
    m_rows.push_back(row);
    // Layout comes first: updateRendered skips rows with index 0, which a new row still has, and
    // searches by m_top.
    layOutRows();
    updateRendered();
    return row;
}

void TableView::deleteRows(const std::vector<size_t>& indices) {
    // Marking before erasing lets all indices refer to the list as it was on entry, in any order;
    // a repeated index does no harm.
    std::vector<bool> doomed(m_rows.size(), false);
    for (size_t index : indices) {
        if (index >= 1 && index <= m_rows.size()) doomed[index - 1] = true;
        else
            m_rt.console().print("tableView: deleteRows: there is no row " + std::to_string(index) +
                                 " (rows are 1 to " + std::to_string(m_rows.size()) + "); it is left out");
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (!doomed[i]) continue;
        m_rows[i]->releaseView();
        // Index 0 marks the row as deleted, both for the two erasures below and for an
        // updateRendered that is still working through its due rows.
        m_rows[i]->m_index = 0;
    }
    auto deleted = [](const std::shared_ptr<TableRow>& row) { return row->m_index == 0; };
    std::erase_if(m_rows, deleted);
    std::erase_if(m_rendered, deleted);
    layOutRows();
    updateRendered();
}

void TableView::deleteAllRows() {
    std::vector<size_t> all(m_rows.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i + 1;
    deleteRows(all);
}

std::shared_ptr<TableRow> TableView::getRowAtIndex(size_t index) const {
    if (index < 1 || index > m_rows.size()) return nullptr;
    return m_rows[index - 1];
}

// Stacks the rows from 0: heights 40, 60 and 40 give tops 0, 40 and 100 and a scroll height of
// 140.
void TableView::layOutRows() {
    double top = 0;
    size_t index = 1;
    for (const auto& row : m_rows) {
        row->m_index = index++;
        row->m_top = top;
        if (row->m_view) row->m_view->setY(top);
        top += row->m_height;
    }
    m_scroll->setScrollHeight(top);
    // Rows deleted under the content's lower end: the content moves up to the new end.
    double lowest = std::min(0.0, height() - top);
    // With time 0 the move happens at once and calls updateRendered through contentMoved, so all
    // indices and tops must be set by now. In a list 400 high, cutting the rows from 800 to 600
    // moves an offset of -400 to -200.
    if (getContentPosition() < lowest) m_scroll->scrollToPosition({}, lowest, 0);
}

void TableView::updateRendered() {
    auto keepAlive = shared_from_this();  // a row's handler may drop the last owner of the list
    // The offset is negative when scrolled down. At -300 in a list 400 high, the visible part is
    // 300 to 700 and the margin 200: rows reaching into 100 to 900 get rendered, and rendered ones
    // are released only when wholly outside -100 to 1100.
    double top = -getContentPosition(), bottom = top + height();
    double margin = height() / 2;
    // Letting go only twice as far keeps a row that hovers at the edge from rendering over and
    // over.
    std::erase_if(m_rendered, [&](const std::shared_ptr<TableRow>& row) {
        bool far = row->m_top + row->m_height < top - 2 * margin || row->m_top > bottom + 2 * margin;
        if (far) row->releaseView();
        return far;
    });
    // The binary search relies on row bottoms ascending, which layOutRows ensures with heights
    // above 0.
    auto first = std::partition_point(
        m_rows.begin(), m_rows.end(),
        [&](const std::shared_ptr<TableRow>& row) { return row->m_top + row->m_height <= top - margin; });
    // Due rows are collected before any is rendered, because a handler that changes m_rows would
    // invalidate the iterator.
    std::vector<std::shared_ptr<TableRow>> due;
    for (auto it = first; it != m_rows.end() && (*it)->m_top < bottom + margin; ++it)
        if (!(*it)->isRendered()) due.push_back(*it);
    // The handlers may insert, delete or render rows themselves.
    for (const auto& row : due) {
        if (removed()) return;
        // An earlier handler may have deleted this row, or rendered it through a nested
        // updateRendered.
        if (row->m_index != 0 && !row->isRendered()) render(row);
    }
}

void TableView::render(const std::shared_ptr<TableRow>& row) {
    const auto& view = row->buildView();
    view->setPosition(0, row->m_top);
    view->setTouchListener(
        [weak = weakSelf(this), weakRow = std::weak_ptr<TableRow>(row)](const TouchEvent& e) {
            auto self = weak.lock();
            auto row = weakRow.lock();
            return self && row && self->onRowTouch(row, e);
        });
    m_scroll->insert(view);
    // The row is recorded before its handler runs, so a nested updateRendered, reloadData or
    // deleteRows can find and release it.
    m_rendered.push_back(row);
    if (!m_options.onRowRender) return;
    auto handler = m_options.onRowRender;
    handler(RowRenderEvent{row, this});
}

// Drops the views but keeps the rows with their indices and tops, so no new layout is needed;
// onRowRender runs again for the rows now in range.
void TableView::reloadData() {
    for (const auto& row : m_rendered) row->releaseView();
    m_rendered.clear();
    updateRendered();
}

void TableView::onScroll(const ScrollEvent& e) {
    if (!m_options.listener) return;
    // Copied because the listener may drop the list, and m_options with it.
    auto listener = m_options.listener;
    listener(TableViewEvent{e.phase, e.start, e.pos, e.direction, std::max(0.0, getContentPosition()), this});
}

double TableView::getContentPosition() const { return m_scroll->contentPosition().y; }

void TableView::scrollToY(double y, int64_t timeMs, std::function<void()> onComplete) {
    if (!std::isfinite(y)) {
        m_rt.console().print("tableView: scrollToY needs a finite y (0 is the top, below it is negative)");
        return;
    }
    // The empty x leaves the sideways offset alone; y is clamped to the scroll range there.
    m_scroll->scrollToPosition({}, y, timeMs, std::move(onComplete));
}

void TableView::scrollToIndex(size_t index, int64_t timeMs, std::function<void()> onComplete) {
    auto row = getRowAtIndex(index);
    if (!row) {
        m_rt.console().print("tableView: scrollToIndex: there is no row " + std::to_string(index) +
                             " (rows are 1 to " + std::to_string(m_rows.size()) + ")");
        return;
    }
    // With rows 40 high, index 3 has top 80 and scrolls to -80. Rows near the end may stop below
    // the top edge, as the offset can't pass the lower end.
    scrollToY(-row->m_top, timeMs, std::move(onComplete));
}

// This holds back dragging; scrollToY and scrollToIndex still move a locked list.
void TableView::setIsLocked(bool locked) { m_scroll->setIsLocked(locked); }

}  // namespace engine
