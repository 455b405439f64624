// One row of the branch finder: the location mark, the name with the distance under it (green
// up to 50 km, red beyond), and the tick that flips on a tap.
#include <cmath>

#include "class/myapp.h"
#include "class/ui_text.h"
#include "engine/image.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/widgets/table_view.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_geo.h"
#include "lib_util_record.h"
#include "view/branch_list.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

constexpr double kIconCentre = 20;
constexpr double kNameLeft = 36;
constexpr double kTickSize = 30;
constexpr double kTickRight = 12;
constexpr double kFarKm = 50;

std::optional<double> coordinate(const nlohmann::json& record, const char* field) {
    auto value = record.find(field);
    return value == record.end() ? std::nullopt : numberValue(*value);
}

// The distance in km the back-end gave, when it gave one; and whether the member's position is
// known and away from the branch, without which no distance shows.
std::optional<double> shownDistance(const nlohmann::json& record) {
    auto distance = record.find("Distance");
    if (distance == record.end()) return std::nullopt;
    auto km = numberValue(*distance);
    if (!km) return std::nullopt;
    double metres = calculateDistance(myapp.location.lat, coordinate(record, "pn_partner_branch_lat"),
                                      myapp.location.lon, coordinate(record, "pn_partner_branch_long"));
    if (!(metres > 0)) return std::nullopt;
    return km;
}

}  // namespace

void BranchList::renderRow(const engine::RowRenderEvent& e) {
    size_t index = e.row->params().value("row", size_t{0});
    if (index >= m_rows.size()) return;
    const auto& record = m_rows[index];
    auto& runtime = rt();
    auto& group = *e.row->group();
    double w = e.row->width(), h = e.row->height();

    auto icon = engine::Image::create(runtime.assets(), "assets/icon-location.png");
    icon->setScale(0.5, 0.5);
    icon->setPosition(kIconCentre, h / 2);
    group.insert(icon);

    auto name = newText(textOf(record, "pn_partner_branch_name"), myapp.mainFontBold, 14, {0, 0, 0, 1},
                        engine::TextAlign::Left);
    name->setAnchor(0, 0.5);
    group.insert(name);
    if (auto km = shownDistance(record)) {
        engine::Color colour = *km > kFarKm ? engine::Color{1, 0, 0, 0.6f} : engine::Color{0, 0.4f, 0, 0.6f};
        std::string line =
            "(" + dict("near_you") + " " + std::to_string(std::lround(*km)) + " " + dict("km") + ")";
        auto distance = newText(line, myapp.mainFontBold, 12, colour, engine::TextAlign::Left);
        distance->setAnchor(0, 0.5);
        distance->setPosition(kNameLeft, h * 0.68);
        group.insert(distance);
        name->setPosition(kNameLeft, h * 0.34);
    } else {
        name->setPosition(kNameLeft, h / 2);
    }

    double tickX = w - kTickRight - kTickSize / 2;
    auto ring = engine::Image::create(runtime.assets(), "assets/ok.png", engine::Folder::Resource, kTickSize,
                                      kTickSize);
    ring->setPosition(tickX, h / 2);
    ring->setAlpha(0.2);
    group.insert(ring);
    auto tick = engine::Image::create(runtime.assets(), "assets/checked_filled.png", engine::Folder::Resource,
                                      kTickSize, kTickSize);
    tick->setPosition(tickX, h / 2);
    tick->setVisible(record.value("checked", false));
    group.insert(tick);
    // The faint ring takes the taps, ticked or not: the tick over it takes none.
    ring->setTestName("tick-" + std::to_string(index + 1));
    ring->setTapListener([weak = engine::weakSelf(this), index](const engine::TapEvent&) {
        if (auto self = weak.lock()) self->flipTick(index);
        return true;
    });
}

}  // namespace app
