// The empty dashboard page.
#include "class/dashboard_page.h"

#include <string>

#include "engine/console.h"
#include "engine/group.h"
#include "lib_console.h"

namespace app {

std::shared_ptr<engine::Group> EmptyDashboardPage::create(double left, double top) {
    auto group = engine::Group::create();
    group->setPosition(left, top);
    return group;
}

void EmptyDashboardPage::reload(std::optional<int> mode) {
    console().print(mode ? "Dashboard reload mode=" + std::to_string(*mode) : "Dashboard reload");
}

}  // namespace app
