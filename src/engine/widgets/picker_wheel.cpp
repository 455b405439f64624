// Picker wheels: columns of labels on strips that move under the finger and settle on a row.
#include "engine/widgets/picker_wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/widgets/widget_style.h"

namespace engine {

namespace {
// Lays each column's labels on a strip inside a clipped container and turns the strip's vertical
// position into a selected row. A touch picks one column and stops its running transition, moves
// shift that strip, and the end of the touch works out a row. That row goes through settle, which
// also serves the first layout and selection from code, so the selected index, the label colours
// and the strip's target stay in step. The drag record carries the touch id, column and starting
// position between events.
constexpr double kLabelPadding = 10;
constexpr double kTapSlop = 10;  // a touch that moves less than this is a tap on a row
constexpr int64_t kSettleMs = 200;
}  // namespace

std::shared_ptr<PickerWheel> PickerWheel::create(Runtime& rt, PickerWheelOptions options) {
    auto wheel = std::shared_ptr<PickerWheel>(new PickerWheel(rt, std::move(options)));
    wheel->build();
    wheel->setTouchListener([raw = wheel.get()](const TouchEvent& e) { return raw->onTouch(e); });
    return wheel;
}

PickerWheel::PickerWheel(Runtime& rt, PickerWheelOptions options)
    : WidgetGroup(std::max(0.0, options.width), std::max(0.0, options.height)),
      m_rt(rt),
      m_options(std::move(options)) {
    // Written as a negated test so that NaN is replaced too. Row height is a divisor in onTouch
    // and must stay positive.
    if (!(m_options.rowHeight > 0)) m_options.rowHeight = 40;
}

void PickerWheel::build() {
    auto background = RectShape::create(0, 0, width(), height());
    background->setAnchor(0, 0);
    background->setFillColor(m_options.backgroundColor);
    insert(background);

    double rh = m_options.rowHeight;
    // The band is one row high around the middle: with height 222 and rows of 40 it runs from 91
    // to 131.
    auto band = RectShape::create(0, middle() - rh / 2, width(), rh);
    band->setAnchor(0, 0);
    band->setFillColor({widget_style::kTheme.r, widget_style::kTheme.g, widget_style::kTheme.b, 0.14f});
    insert(band);
    for (double y : {middle() - rh / 2, middle() + rh / 2}) {
        auto line = Line::create(0, y, width(), y);
        line->setStrokeColor(widget_style::kRim);
        insert(line);
    }

    auto clip = Container::create(width(), height());
    clip->setAnchor(0, 0);
    insert(clip);
    for (auto& given : m_options.columns) m_columns.push_back(Column{given});
    // Lefts and widths must be known before buildColumn, which places the labels and the strip by
    // them.
    layOutColumns();
    for (auto& column : m_columns) {
        buildColumn(column);
        clip->insert(column.strip);
    }
}

// Columns without a width split what the fixed ones leave: in 320, widths 100, 0 and 0 become 100,
// 110 and 110. Two fixed columns of 100 start at 60. If the fixed widths exceed the wheel, the
// shares are 0 and the columns start at the left edge.
void PickerWheel::layOutColumns() {
    double fixed = 0;
    int shared = 0;
    for (auto& c : m_columns) {
        if (c.given.width > 0) fixed += c.given.width;
        else ++shared;
    }
    double share = shared > 0 ? std::max(0.0, width() - fixed) / shared : 0;
    double total = fixed + share * shared;
    double left = std::max(0.0, (width() - total) / 2);  // narrower columns stand in the middle
    for (auto& c : m_columns) {
        c.left = left;
        c.width = c.given.width > 0 ? c.given.width : share;
        left += c.width;
    }
}

void PickerWheel::buildColumn(Column& column) {
    int count = static_cast<int>(column.given.labels.size());
    int start = column.given.startIndex;
    // An empty column skips this check, so it prints no message and keeps selected at 0.
    if (count > 0 && (start < 1 || start > count)) {
        m_rt.console().print("pickerWheel: startIndex " + std::to_string(start) + " is outside 1.." +
                             std::to_string(count) + "; starting at row 1");
        start = 1;
    }
    column.selected = count > 0 ? start - 1 : 0;

    TextStyle style;
    style.font = m_options.font;
    style.fontSize = m_options.fontSize;
    style.color = m_options.fontColor;
    column.strip = Group::create();
    double rh = m_options.rowHeight;
    for (int i = 0; i < count; ++i) {
        auto text = Text::create(m_rt.assets(), column.given.labels[static_cast<size_t>(i)], style);
        double anchor = 0.5, x = column.width / 2;
        if (column.given.align == TextAlign::Left) {
            anchor = 0;
            x = kLabelPadding;
        } else if (column.given.align == TextAlign::Right) {
            anchor = 1;
            x = column.width - kLabelPadding;
        }
        text->setAnchor(anchor, 0.5);
        text->setPosition(x, i * rh + rh / 2);
        column.strip->insert(text);
        column.texts.push_back(text);
    }
    column.strip->setX(column.left);
    settle(column, column.selected, false);
}

// Gives the strip position that centres a row in the band. With height 222 and rows of 40, row 0
// gives 91 and row 3 gives -29. Larger rows mean smaller values.
double PickerWheel::stripYFor(int row) const {
    return middle() - m_options.rowHeight / 2 - row * m_options.rowHeight;
}

void PickerWheel::settle(Column& column, int row, bool animated) {
    int last = static_cast<int>(column.texts.size()) - 1;
    // Callers may pass a row beyond either end. The inner max keeps the clamp's bounds in order
    // for an empty column, where last is -1.
    column.selected = std::clamp(row, 0, std::max(0, last));
    for (size_t i = 0; i < column.texts.size(); ++i)
        column.texts[i]->setColor(static_cast<int>(i) == column.selected ? m_options.fontColorSelected
                                                                         : m_options.fontColor);
    // A transition still running would go on moving the strip away from the position set below.
    m_rt.transitions().cancelFor(*column.strip);
    double y = stripYFor(column.selected);
    if (!animated) {
        column.strip->setY(y);
        return;
    }
    TransitionParams params;
    params.y = y;
    params.time = kSettleMs;
    params.easing = easing::outQuad;
    m_rt.transitions().to(column.strip, std::move(params));
}

// Reads the selected row and not the strip, so during a drag it gives the old row, and during an
// animated settle already the new one.
std::vector<PickerValue> PickerWheel::values() const {
    std::vector<PickerValue> out;
    for (const auto& c : m_columns) {
        if (c.texts.empty()) out.push_back({});
        else out.push_back({c.given.labels[static_cast<size_t>(c.selected)], c.selected + 1});
    }
    return out;
}

size_t PickerWheel::rowCount(size_t column) const {
    return column >= 1 && column <= m_columns.size() ? m_columns[column - 1].texts.size() : 0;
}

bool PickerWheel::selectRow(int column, int row) {
    if (column < 1 || static_cast<size_t>(column) > m_columns.size()) return false;
    Column& c = m_columns[static_cast<size_t>(column - 1)];
    if (row < 1 || static_cast<size_t>(row) > c.texts.size()) return false;
    // The finger may still be down; without its drag record, its later moves can't pull the strip
    // off the chosen row.
    if (m_drag && m_drag->column == static_cast<size_t>(column - 1)) m_drag.reset();
    settle(c, row - 1, false);
    return true;
}

bool PickerWheel::onTouch(const TouchEvent& e) {
    Point local = contentToLocal(e.pos);
    if (e.phase == TouchPhase::Began) {
        m_drag.reset();
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const Column& c = m_columns[i];
            // The right edge is excluded, so a touch on a shared border belongs to the column on
            // the right. Empty columns can't be dragged.
            if (local.x < c.left || local.x >= c.left + c.width || c.texts.empty()) continue;
            // Stopping the transition first lets the finger catch a strip in mid-move, and the
            // drag starts from where it stands.
            m_rt.transitions().cancelFor(*c.strip);
            m_drag = Drag{e.id, i, c.strip->y()};
            m_rt.touches().setFocus(shared_from_this(), e.id);
        }
        return true;  // the wheel takes every touch on it, between columns too
    }
    if (!m_drag || m_drag->id != e.id) return true;
    Column& column = m_columns[m_drag->column];
    double rh = m_options.rowHeight;
    double dy = e.pos.y - e.start.y;
    if (e.phase == TouchPhase::Moved) {
        // The strip may go half a row past either end. With five rows of 40 and height 222, it
        // stays between -89 and 111; at -89 the rounding below gives row 5, which settle clamps to
        // 4.
        double lowest = stripYFor(static_cast<int>(column.texts.size()) - 1) - rh / 2;
        column.strip->setY(std::clamp(m_drag->stripStart + dy, lowest, stripYFor(0) + rh / 2));
        return true;
    }
    // A cancelled touch keeps this row, so the strip slides back to it.
    int row = column.selected;
    if (e.phase == TouchPhase::Ended) {
        // The distance is taken from start to end, so a finger that returns to its start counts as
        // a tap. A tap 40 below the middle with rows of 40 selects the next row. After a drag, the
        // strip decides: from 91 down to -5 is 2.4 rows, so row 2.
        if (std::abs(dy) <= kTapSlop)
            row = column.selected + static_cast<int>(std::lround((local.y - middle()) / rh));
        else row = static_cast<int>(std::lround((stripYFor(0) - column.strip->y()) / rh));
    }
    m_drag.reset();
    settle(column, row, true);
    return true;
}

}  // namespace engine
