// The home screen's page layer: the home bar, the menu icon and the shadow, one page in view at a
// time (built on first use, kept until the screen goes), and the slide that uncovers the menu.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "class/arranger_page.h"
#include "class/myapp.h"
#include "engine/forward.h"
#include "engine/transitions.h"

namespace app {

class Arranger final : public PageArranger, public std::enable_shared_from_this<Arranger> {
public:
    // The share of the screen width an open menu uncovers.
    static constexpr double kMenuShare = 0.75;

    // `rebuildHeader` rebuilds the menu's header; it runs when the menu opens while
    // `myapp.reloadHome` is set.
    explicit Arranger(std::function<void()> rebuildHeader);

    // Builds the layer and opens the dashboard page; the caller puts the layer on top.
    std::shared_ptr<engine::Group> create();
    // Closes the menu and shows the page. "agent" and "manager" show the dashboard page; a name
    // with no page keeps the page in view.
    void gotoPage(const std::string& name);
    // "dashboard": its reload with `mode`; "profile": its reload; "message": its reloadData;
    // nothing for other names or pages not built yet.
    void forceReload(const std::string& name, std::optional<int> mode = std::nullopt);
    // Opens the menu when it is closed, closes it when it is open.
    void accessMenu() override;
    // The side menu under the layer: shown from the moment the layer starts aside, hidden once it
    // is back in place and covers it, so that a closed menu is neither painted nor decoded.
    void setMenu(std::weak_ptr<engine::DisplayObject> menu) { m_menu = std::move(menu); }
    // Removes the layer with every page and clears `myapp.Dashboard`.
    void destroyAll();

    const std::string& currentPage() const { return m_current; }
    // The page built under that name, or nullptr.
    std::shared_ptr<ArrangerPage> page(const std::string& name) const {
        auto found = m_pages.find(name);
        return found == m_pages.end() ? nullptr : found->second.page;
    }
    const std::shared_ptr<engine::Group>& layer() const { return m_layer; }

private:
    struct Built {
        std::shared_ptr<ArrangerPage> page;
        std::shared_ptr<engine::Group> group;
    };
    void addMenuIcon(double statusBar, double barHeight);
    void slideTo(double x);
    void moveAllOut();

    std::function<void()> m_rebuildHeader;
    std::shared_ptr<engine::Group> m_layer;
    std::map<std::string, Built> m_pages;
    std::string m_current;
    double m_top = 0;
    engine::Transition m_slide;
    std::weak_ptr<engine::DisplayObject> m_menu;
};

}  // namespace app
