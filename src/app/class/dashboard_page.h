// The home screen's first page until the dashboard itself is built: an empty page (a plain ground
// under the home bar) whose reload writes its mode to the console.
#pragma once
#include "class/arranger_page.h"
#include "class/myapp.h"

namespace app {

class EmptyDashboardPage final : public DashboardPage, public ArrangerPage {
public:
    std::shared_ptr<engine::Group> create(double left, double top) override;
    // "Dashboard reload" and the mode ("Dashboard reload mode=2"), or the word alone without one.
    void reload(std::optional<int> mode) override;
    void reselected() override { reload(2); }
    void forceReload(std::optional<int> mode) override { reload(mode); }
};

}  // namespace app
