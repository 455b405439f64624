// A wheel of one or more columns of labels: each column turns under a drag and settles on the
// row nearest the middle band; a tap above or below the band turns that row into it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/forward.h"
#include "engine/text.h"
#include "engine/touch.h"
#include "engine/widgets/widget_group.h"
#include "engine/widgets/widget_style.h"

namespace engine {

struct PickerColumn {
    std::vector<std::string> labels;
    int startIndex = 1;  // the row selected at first, counting from 1
    TextAlign align = TextAlign::Center;
    double width = 0;  // 0: a share of the width the other columns leave
};

struct PickerWheelOptions {
    std::vector<PickerColumn> columns;
    double width = 320, height = 222, rowHeight = 40;
    std::string font;
    double fontSize = 20;
    Color fontColor = widget_style::kMuted;
    Color fontColorSelected = widget_style::kInk;
    Color backgroundColor = widget_style::kWhite;
};

// A column's selected row: its label and its number counting from 1 (0 in an empty column).
struct PickerValue {
    std::string value;
    int index = 0;
};

class PickerWheel : public WidgetGroup {
public:
    static std::shared_ptr<PickerWheel> create(Runtime& rt, PickerWheelOptions options);

    // One value per column, left to right.
    std::vector<PickerValue> values() const;
    size_t columnCount() const { return m_columns.size(); }
    size_t rowCount(size_t column) const;  // column counts from 1
    // Selects row `row` of column `column` at once (both counting from 1); false when either is
    // out of range.
    bool selectRow(int column, int row);

private:
    struct Column {
        PickerColumn given;
        double left = 0, width = 0;
        std::shared_ptr<Group> strip;  // the labels, one row under the other
        std::vector<std::shared_ptr<Text>> texts;
        int selected = 0;  // 0-based; 0 too in an empty column
    };
    struct Drag {
        int id = 0;
        size_t column = 0;
        double stripStart = 0;
    };

    PickerWheel(Runtime& rt, PickerWheelOptions options);
    void build();
    void layOutColumns();
    void buildColumn(Column& column);
    bool onTouch(const TouchEvent& e);
    void settle(Column& column, int row, bool animated);
    double stripYFor(int row) const;
    double middle() const { return height() / 2; }

    Runtime& m_rt;
    PickerWheelOptions m_options;
    std::vector<Column> m_columns;
    std::optional<Drag> m_drag;
};

}  // namespace engine
