// `dashboard2`: the dashboard page: the balance at the right of the home bar, the dark ground with
// the machine strip's place, and the cover over them.
#pragma once
#include <memory>
#include <optional>

#include "class/arranger_page.h"
#include "class/myapp.h"

namespace engine {
class Group;
}

namespace app {

class AssetList;
class Dashcover;

class Dashboard2 final : public DashboardPage,
                         public ArrangerPage,
                         public std::enable_shared_from_this<Dashboard2> {
public:
    ~Dashboard2() override;
    std::shared_ptr<engine::Group> create(double left, double top) override;
    void reload(std::optional<int> mode) override;
    void reselected() override { reload(2); }
    void forceReload(std::optional<int> mode) override { reload(mode); }

    const std::shared_ptr<Dashcover>& cover() const { return m_cover; }
    const std::shared_ptr<AssetList>& strip() const { return m_strip; }

private:
    // Each opening of the cover: a new strip, and one location fix.
    void onCoverOpen();
    // The cover lies over the strip again: its tiles stop moving.
    void onCoverClosed();
    void stopListening();

    double m_top = 0;
    std::shared_ptr<engine::Group> m_stripHolder;
    std::shared_ptr<AssetList> m_strip;
    std::shared_ptr<Dashcover> m_cover;
    int m_locationListener = 0;
};

}  // namespace app
