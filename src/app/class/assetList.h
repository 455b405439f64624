// `assetList`: the machine strip under the dashboard's cover: a sideways scroll view with the row
// of tiles, the legend under it, and the loading of the bookmarked machines, or the nearby ones
// when the member has no bookmarks.
#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "class/washlist.h"
#include "requests.h"

namespace engine {
class Group;
class ScrollView;
}  // namespace engine

namespace app {

class AssetList final : public std::enable_shared_from_this<AssetList> {
public:
    // The strip at `top` and its legend; starts loading the records.
    std::shared_ptr<engine::Group> create(double x, double top);

    // The dashboard's cover lies over the strip: its tiles, and those of a row still to come,
    // neither turn nor count down.
    void setCovered();

    // The row once records came, else nothing.
    const Washlist* row() const { return m_row.get(); }

private:
    void loadNearby();
    void buildRow(const nlohmann::json& records, const char* source);

    std::shared_ptr<engine::ScrollView> m_scroll;
    std::unique_ptr<Washlist> m_row;
    Requests m_requests;
    bool m_covered = false;
};

}  // namespace app
