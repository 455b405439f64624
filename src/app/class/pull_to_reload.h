// Pull to refresh on a table view's events: a touch that begins with rows in the list and the
// list at its top, then pulls it down more than the threshold, marks a reload, which is due when
// the list reports its top limit on the way back.
#pragma once
#include <optional>

namespace engine {
class TableView;
struct TableViewEvent;
}  // namespace engine

namespace app {

class PullToReload {
public:
    explicit PullToReload(double threshold) : m_threshold(threshold) {}
    // Follows one event of `list`; true when the list should load again.
    bool onEvent(const engine::TableViewEvent& e, const engine::TableView& list);

private:
    double m_threshold;
    std::optional<double> m_start;  // the list's position when the touch began
    bool m_mark = false;
};

}  // namespace app
