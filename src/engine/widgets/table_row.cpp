// Table rows: building and letting go of the drawn part, and the pressed look.
#include "engine/widgets/table_row.h"

#include "engine/group.h"
#include "engine/shapes.h"

namespace engine {

namespace {
// Keeps a row's size, looks and params for as long as the row exists, while its display objects
// come and go. buildView makes them afresh and releaseView drops them, so whatever was put into
// the content group has to be filled in again after each build.
constexpr double kLineWidth = 1;
}

TableRow::TableRow(double width, double height, bool isCategory, Looks looks, nlohmann::json params)
    : m_width(width),
      m_height(height),
      m_isCategory(isCategory),
      m_looks(looks),
      m_params(std::move(params)) {}

const std::shared_ptr<Group>& TableRow::buildView() {
    m_view = Group::create();
    m_ground = RectShape::create(0, 0, m_width, m_height);
    m_ground->setAnchor(0, 0);
    m_ground->setHitTestable(true);  // the whole row takes touches, not only its content
    // Insertion order is drawing order: ground at the back, then content, then the separator on
    // top.
    m_view->insert(m_ground);
    m_content = Group::create();
    m_view->insert(m_content);
    if (m_looks.line) {
        auto line = RectShape::create(0, m_height - kLineWidth, m_width, kLineWidth);
        line->setAnchor(0, 0);
        line->setFillColor(*m_looks.line);
        m_view->insert(line);
    }
    m_touchId.reset();
    // This also gives the new ground its first fill colour, so it must follow the creation of
    // m_ground.
    showOver(false);
    return m_view;
}

void TableRow::releaseView() {
    if (m_view) m_view->removeSelf();
    m_view.reset();
    m_content.reset();
    m_ground.reset();
    m_touchId.reset();
}

void TableRow::showOver(bool over) {
    if (m_ground) m_ground->setFillColor(over ? m_looks.colors.over : m_looks.colors.normal);
}

// The test uses the row's full rectangle, whatever its content covers, and answers false while the
// row has no view.
bool TableRow::over(Point pos) const {
    return m_view && Rect{0, 0, m_width, m_height}.contains(m_view->contentToLocal(pos));
}

}  // namespace engine
