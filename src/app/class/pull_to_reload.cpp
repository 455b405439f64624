// Pull to refresh: the start position and the reload mark of one list.
#include "class/pull_to_reload.h"

#include "engine/widgets/table_view.h"

namespace app {

// Tracks one touch across events: `Began` records the list's position and clears the mark, `Moved`
// may set it, and `LimitReached` uses it up, so one pull gives at most one reload.
bool PullToReload::onEvent(const engine::TableViewEvent& e, const engine::TableView& list) {
    bool hasRows = list.getNumRows() > 0;
    switch (e.phase) {
        case engine::ScrollPhase::Began:
            if (!hasRows) return false;
            m_start = list.getContentPosition();
            m_mark = false;
            return false;
        case engine::ScrollPhase::Moved:
            // An unset start never equals 0.0. With a threshold of 50, a pull of 50 does not mark,
            // 51 does.
            if (hasRows && m_start == 0.0 && e.pos.y - e.start.y > m_threshold) m_mark = true;
            return false;
        case engine::ScrollPhase::Ended:
            return false;
        case engine::ScrollPhase::LimitReached:
            if (e.direction != engine::ScrollDirection::Down || !m_mark) return false;
            m_mark = false;
            return true;
    }
    return false;
}

}  // namespace app
