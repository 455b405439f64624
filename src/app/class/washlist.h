// `washlist`: the row of the machine strip: the add tile, then one tile per machine record.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "class/washicon2.h"

namespace engine {
class Group;
}

namespace app {

class Washlist final {
public:
    // The row at (x, y): the add tile and a tile per record, in order, a fifth of the screen
    // width apart. `source` names where the records came from and changes nothing.
    std::shared_ptr<engine::Group> create(double x, double y, const nlohmann::json& records,
                                          const std::string& source = {});
    // Refreshes every tile from the records of the same `asset_id`.
    void update(const nlohmann::json& records);
    void setCovered();

    const std::vector<std::shared_ptr<Washicon2>>& tiles() const { return m_tiles; }

private:
    std::vector<std::shared_ptr<Washicon2>> m_tiles;
};

// The tile's fields from one machine record.
TileFields tileFields(const nlohmann::json& record);

}  // namespace app
