// What the home screen's page arranger asks of a page: its group under the home bar, and what the
// page does when it is chosen again or a screen coming back asks it to reload.
#pragma once
#include <memory>
#include <optional>

#include "engine/forward.h"

namespace app {

class ArrangerPage {
public:
    virtual ~ArrangerPage() = default;
    // Builds the page at `left` with its top at `top` (the home bar's height); the arranger puts
    // the group into its layer and moves it in and out of view.
    virtual std::shared_ptr<engine::Group> create(double left, double top) = 0;
    // Chosen from the menu again, once it is built.
    virtual void reselected() {}
    // A screen came back asking this page to reload (the dashboard with an optional mode).
    virtual void forceReload(std::optional<int> mode) {}
};

}  // namespace app
