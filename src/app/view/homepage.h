// `homepage`: where a signed-in member lives. Underneath, the side menu (the member's picture,
// name and wallet figures, the items for the member's type, the version line); on top, the
// arranger's page layer, slid aside to uncover the menu.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/forward.h"
#include "engine/scene.h"
#include "requests.h"

namespace app {

struct MenuItem {
    std::string name;   // what the item does: a page, "language" or "logout"
    std::string title;  // as shown
    std::string icon;
};

// The side menu of the member record's `member_type`: 1, 6 or any other. The password item is
// there only for a member of type 1 whose `facebookid` is exactly "".
std::vector<MenuItem> menuItems(const nlohmann::json& member);
// `username` for a member whose `facebookid` is exactly "", else `name`.
std::string displayName(const nlohmann::json& member);

class Homepage final : public engine::Scene {
public:
    // Reads the member; the screen is built when the read succeeds.
    void create(const engine::SceneEvent& event) override;
    // Will: applies `page`, `reload` and `addfunc` once the screen is built. Did: the activity
    // indicator goes off.
    void show(const engine::SceneEvent& event) override;
    // Drops a member read still out. Once hidden after a sign-out or a password change, the
    // screen is discarded: the next sign-in builds it anew for whoever signs in.
    void hide(const engine::SceneEvent& event) override;
    void destroy(const engine::SceneEvent& event) override;

    const std::shared_ptr<Arranger>& arranger() const { return m_arranger; }

private:
    void build();
    void applyParams(const nlohmann::json& params);
    // homepage_header.cpp
    void buildHeader();
    void rebuildHeader();
    // homepage_menu.cpp
    void buildMenu();
    void choose(const std::string& item);

    // The avatar's centre and the header's foot, below the status bar.
    static constexpr double kAvatarCentre = 50;
    static constexpr double kHeaderHeight = 200;
    // The part of the screen an open menu uncovers.
    static double menuWidth();

    Requests m_requests;
    std::shared_ptr<Arranger> m_arranger;
    std::shared_ptr<engine::Group> m_side;  // the header and the menu, under the page layer
    std::shared_ptr<engine::Group> m_header;
    bool m_ready = false;
};

}  // namespace app
