// One row of a table view: its place in the list, its looks and the app's params for it. The
// drawn part exists only while the row is in or near the visible area of its list.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/color.h"
#include "engine/forward.h"
#include "engine/geometry.h"
#include "engine/widgets/widget_style.h"

namespace engine {

// A row's ground while it rests and while a finger presses it.
struct RowColors {
    Color normal = widget_style::kWhite;
    Color over = widget_style::kRim;
};

class TableRow {
public:
    // The row's place in the list, 1 for the first; 0 once the row was deleted.
    size_t index() const { return m_index; }
    const nlohmann::json& params() const { return m_params; }
    // What onRowRender fills (own coordinates 0..width, 0..height); empty while not rendered.
    const std::shared_ptr<Group>& group() const { return m_content; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    bool isCategory() const { return m_isCategory; }
    bool isRendered() const { return m_view != nullptr; }

private:
    friend class TableView;
    struct Looks {
        RowColors colors;
        std::optional<Color> line;  // none: no separator under the row
    };
    TableRow(double width, double height, bool isCategory, Looks looks, nlohmann::json params);
    // Builds the ground, the content group and the separator; the caller places the view.
    const std::shared_ptr<Group>& buildView();
    void releaseView();
    void showOver(bool over);
    bool over(Point pos) const;

    size_t m_index = 0;
    double m_top = 0;  // in the list's content
    double m_width, m_height;
    bool m_isCategory;
    Looks m_looks;
    nlohmann::json m_params;
    std::shared_ptr<Group> m_view, m_content;
    std::shared_ptr<RectShape> m_ground;
    std::optional<int> m_touchId;  // the finger pressing the row
};

}  // namespace engine
