// The row of tiles.
#include "class/washlist.h"

#include "class/machine_record.h"
#include "class/myapp.h"
#include "engine/console.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/text.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_record.h"

namespace app {

namespace {

using json = nlohmann::json;

// Builds the strip's row from machine records and later refreshes its tiles in place. `create`
// puts the add tile first, turns each record that is a JSON object into a `Washicon2` by way of
// `tileFields`, and keeps the tiles in `m_tiles`. `update` and `setCovered` work on that vector,
// so they do nothing until `create` has filled it. Numbers that are missing or unusable are read
// as 0, and an absent price or id as null.
int intOf(const json& record, const char* field) {
    auto n = recordNumber(record, field);
    return n ? truncatedInt(*n).value_or(0) : 0;
}

std::shared_ptr<engine::Group> addTile(double x) {
    auto& assets = rt().assets();
    auto tile = engine::Group::create();
    tile->setPosition(x, 0);
    tile->setTestName("tile-add");
    tile->insert(engine::Image::create(assets, "assets/icon-addwash.png", engine::Folder::Resource, 56, 56));
    auto badge = engine::Image::create(assets, "assets/panelBG-9.png", engine::Folder::Resource, 60, 20);
    badge->setPosition(0, 38);
    tile->insert(badge);
    auto text = engine::Text::create(assets, dict("addfav"),
                                     {.font = myapp.mainFontBold,
                                      .fontSize = 13,
                                      .color = {1, 1, 1, 1},
                                      .align = engine::TextAlign::Center});
    text->setPosition(0, 38);
    tile->insert(text);
    tile->setTapListener([](const engine::TapEvent&) {
        console().print("add fav");
        rt().scenes().gotoScene("branchList", {.effect = engine::SceneEffect::SlideLeft, .time = 400});
        return true;
    });
    return tile;
}

}  // namespace

// `record` must be a JSON object, because `value()` throws on any other type; `create` checks this
// before calling.
TileFields tileFields(const json& record) {
    TileFields f;
    f.assetId = record.value("asset_id", json());
    f.type = intOf(record, "asset_type");
    f.price = record.value("price", json());
    f.promotion = recordNumber(record, "as_asset_promotion").value_or(0);
    f.status = intOf(record, "status");
    f.starttime = recordNumber(record, "starttime").value_or(0);
    f.duration = recordNumber(record, "period").value_or(0);
    f.number = machineNumber(record);
    f.promotionPrice = record.value("as_asset_promotionprice", json());
    f.recordId = record.value("id", json());
    return f;
}

std::shared_ptr<engine::Group> Washlist::create(double x, double y, const json& records, const std::string&) {
    double step = rt().stage().contentWidth() / 5;
    auto row = engine::Group::create();
    row->setPosition(x, y);
    row->insert(addTile(step / 2));
    // Cleared before the array check, so a call without a record array leaves no tiles of an
    // earlier row for `update` to reach.
    m_tiles.clear();
    if (!records.is_array()) return row;
    for (const auto& record : records) {
        if (!record.is_object()) continue;
        auto tile = std::make_shared<Washicon2>(tileFields(record));
        // The slot comes from the tiles made so far, not from the record's index, so a skipped
        // record leaves no gap. With a content width of 320 the step is 64: the add tile is
        // centred at 32, the first machine at 32 + 64 = 96, the second at 160.
        row->insert(tile->create(step / 2 + step * static_cast<double>(m_tiles.size() + 1), 0));
        m_tiles.push_back(std::move(tile));
    }
    return row;
}

void Washlist::update(const json& records) {
    if (!records.is_array()) return;
    for (const auto& tile : m_tiles) {
        // A record without `asset_id` also reads as null, so a tile with no id would otherwise
        // match every such record.
        if (tile->fields().assetId.is_null()) continue;
        // The search does not stop at the first match: when several records share an `asset_id`,
        // each is applied in turn and the last one's values stay. A tile with no matching record
        // keeps what it shows.
        for (const auto& record : records) {
            if (!record.is_object() ||
                shownValue(record.value("asset_id", json())) != shownValue(tile->fields().assetId))
                continue;
            tile->setStatus(intOf(record, "status"), intOf(record, "asset_type"));
            tile->setPromotion(recordNumber(record, "as_asset_promotion").value_or(0));
            tile->setPrice(record.value("price", json()));
            tile->setTimes(recordNumber(record, "starttime").value_or(0),
                           recordNumber(record, "period").value_or(0));
        }
    }
}

void Washlist::setCovered() {
    for (const auto& tile : m_tiles) tile->setCovered();
}

}  // namespace app
