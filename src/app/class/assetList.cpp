// The machine strip and its loading.
#include "class/assetList.h"

#include <algorithm>

#include "class/member_fields.h"
#include "class/myapp.h"
#include "engine/console.h"
#include "engine/group.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "engine/widgets/scroll_view.h"
#include "lib_api.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

using json = nlohmann::json;

constexpr double kRowScale = 0.7;
constexpr double kDotRadius = 4.5;

void onStripScroll(const engine::ScrollEvent& e) {
    switch (e.phase) {
        case engine::ScrollPhase::Began:
            console().print("Scroll view was touched");
            break;
        case engine::ScrollPhase::Moved:
            console().print("Scroll view was moved");
            break;
        case engine::ScrollPhase::Ended:
            console().print("Scroll view was released");
            break;
        case engine::ScrollPhase::LimitReached:
            // The direction is that of the movement and the edge is the opposite one: moving up
            // ends at the bottom, moving left ends at the right.
            switch (e.direction) {
                case engine::ScrollDirection::Up:
                    console().print("Reached bottom limit");
                    break;
                case engine::ScrollDirection::Down:
                    console().print("Reached top limit");
                    break;
                case engine::ScrollDirection::Left:
                    console().print("Reached right limit");
                    break;
                case engine::ScrollDirection::Right:
                    console().print("Reached left limit");
                    break;
            }
            break;
    }
}

// Green `idle`, red `status_busy`, grey `offline`, reading left to right and ending at `right`.
std::shared_ptr<engine::Group> legend(double right, double y) {
    struct Entry {
        const char* key;
        engine::Color dot;
    };
    const Entry entries[] = {{"idle", {0x8C / 255.f, 0xC8 / 255.f, 0x40 / 255.f, 1}},
                             {"status_busy", myapp.pasRed},
                             {"offline", {0x89 / 255.f, 0x89 / 255.f, 0x89 / 255.f, 1}}};
    auto group = engine::Group::create();
    // Text widths are known only once the texts exist, so the legend is laid out from the right
    // edge leftwards, taking the entries in reverse to make them read in array order.
    double x = right;
    for (auto it = std::rbegin(entries); it != std::rend(entries); ++it) {
        auto text =
            engine::Text::create(rt().assets(), dict(it->key),
                                 {.font = myapp.mainFontBold, .fontSize = 11, .color = {1, 1, 1, 0.8f}});
        text->setAnchor(1, 0.5);
        text->setPosition(x, y);
        group->insert(text);
        // From the word's left edge, a gap of 4 and then the radius to reach the dot's centre. If
        // x is 312 and the word is 40 wide, the dot sits at 263.5 and the next word ends at 249.
        x -= text->width() + 4 + kDotRadius;
        auto dot = engine::Circle::create(x, y, kDotRadius);
        dot->setFillColor(it->dot);
        group->insert(dot);
        x -= kDotRadius + 10;
    }
    return group;
}

}  // namespace

// Needs a shared_ptr owner, as the answers reach the strip through weak_from_this(). The scroll
// view is built before the request because buildRow fills it.
std::shared_ptr<engine::Group> AssetList::create(double x, double top) {
    auto& runtime = rt();
    double w = runtime.stage().contentWidth();
    // Gives 59 on a screen 320 wide. The result reaches zero at a width of about 189, so the strip
    // relies on a wider stage.
    double height = 0.45 * w - 85;
    auto group = engine::Group::create();
    // The group stays at y = 0; `top` goes to the scroll view and the legend instead, so both are
    // placed in the parent's coordinates.
    group->setPosition(x, 0);
    m_scroll = engine::ScrollView::create(runtime, {.width = w,
                                                    .height = height,
                                                    .verticalScrollDisabled = true,
                                                    .hideBackground = true,
                                                    .listener = onStripScroll});
    m_scroll->setAnchor(0, 0);
    m_scroll->setPosition(0, top);
    m_scroll->setTestName("machine-strip");
    group->insert(m_scroll);
    group->insert(legend(w - 8, top + height + 8));

    // An answer without the "success" status, whatever the reason, leads to the nearby machines;
    // the row is built from one source or the other. If the strip is gone by then, the answer is
    // dropped.
    m_requests.add(api::getMywash(
        {{"mem_id", memberIdAndType()["mem_id"]}}, [weak = weak_from_this()](const json& answer) {
            auto self = weak.lock();
            if (!self) return;
            if (hasStatus(answer, "success"))
                self->buildRow(answer.value("ResultValues", json()), "bookmarklist");
            else self->loadNearby();
        }));
    return group;
}

void AssetList::setCovered() {
    m_covered = true;
    if (m_row) m_row->setCovered();
}

void AssetList::loadNearby() {
    // Unlike the bookmark request, this one also sends a record number of 12.
    json params = {{"mem_id", memberIdAndType()["mem_id"]}, {"recordnumber", 12}};
    // A coordinate the app has no fix for yet stays out of the request.
    if (myapp.location.lat) params["lat"] = *myapp.location.lat;
    if (myapp.location.lon) params["long"] = *myapp.location.lon;
    m_requests.add(api::getNearby(params, [weak = weak_from_this()](const json& answer) {
        auto self = weak.lock();
        if (!self) return;
        // value() throws on anything but an object, so such an answer is turned into null first.
        // buildRow still runs then, and row() is set even without records.
        self->buildRow(answer.is_object() ? answer.value("ResultValues", json()) : json(), "nearbylist");
    }));
}

void AssetList::buildRow(const json& records, const char* source) {
    m_row = std::make_unique<Washlist>();
    auto row = m_row->create(0, 0, records, source);
    double step = rt().stage().contentWidth() / 5;
    row->setScale(kRowScale, kRowScale);
    // The tiles hang from their centres: the row moves down by what lies above its origin, and
    // by up to 2 more where the strip is high enough, so the badges are never cut at its foot.
    auto bounds = row->ownBounds();
    double room = m_scroll->height() - bounds.height * kRowScale;
    row->setPosition(0, -bounds.y * kRowScale + std::clamp(room / 2, 0.0, 2.0));
    m_scroll->setScrollWidth(step * static_cast<double>(m_row->tiles().size() + 1) * kRowScale + 25);
    m_scroll->insert(row);
    m_row->update(records);
    if (m_covered) m_row->setCovered();
}

}  // namespace app
