// The dashboard page.
#include "class/dashboard2.h"

#include "class/assetList.h"
#include "class/dashcover.h"
#include "class/mywallet.h"
#include "engine/console.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_location.h"
#include "lib_runtime.h"

namespace app {

// Builds the dashboard page and ties a sliding cover to the machine strip beneath it. An opening
// cover calls onCoverOpen, which replaces the strip and listens for a location until the first
// fix; a finished closing slide calls onCoverClosed. The cover can open during its own create, so
// m_top and m_stripHolder must be set before that call. The destructor drops a listener still
// waiting for its fix.
Dashboard2::~Dashboard2() { stopListening(); }

std::shared_ptr<engine::Group> Dashboard2::create(double left, double top) {
    auto& runtime = rt();
    auto& assets = runtime.assets();
    double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
    m_top = top;
    auto page = engine::Group::create();
    page->setPosition(left, 0);

    // Spans from top - 4 to the screen's bottom: with top 60 and h 480, the centre is 268 and the
    // height 424, so 56 to 480.
    auto ground = engine::RectShape::create(w / 2, (top - 4 + h) / 2, w, h - top + 4);
    ground->setFillColor(myapp.dark7);
    page->insert(ground);
    m_stripHolder = engine::Group::create();
    page->insert(m_stripHolder);
    auto shadow = engine::Image::create(assets, "assets/miniShadow.png", engine::Folder::Resource, w, 6);
    shadow->setPosition(w / 2, top + 3);
    page->insert(shadow);

    // The balance on the home bar, under the faces and the cover: only the bottom bar lies above
    // the faces.
    auto baht = engine::Text::create(assets, "฿",
                                     {.font = myapp.mainFontBold, .fontSize = 16, .color = {1, 1, 1, 1}});
    baht->setAnchor(1, 0.5);
    baht->setPosition(w - 8, top - 20);
    page->insert(baht);
    auto balance = engine::Text::create(assets, "0",
                                        {.font = myapp.mainFontBold, .fontSize = 14, .color = {1, 1, 1, 1}});
    balance->setAnchor(1, 0.5);
    // Leaves 4 between the number and the sign, whose right edge is at w - 8.
    balance->setPosition(w - 12 - baht->width(), top - 20);
    balance->setTestName("balance");
    page->insert(balance);
    mywallet.balance["my-balance"] = balance;
    mywallet.updateAll();

    m_cover = std::make_shared<Dashcover>();
    m_cover->create(
        *page, 0, top - 3,
        [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->onCoverOpen();
        },
        [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->onCoverClosed();
        });
    return page;
}

void Dashboard2::reload(std::optional<int> mode) {
    if (m_cover) m_cover->reload(mode);
}

void Dashboard2::onCoverOpen() {
    console().print("cover open");
    m_stripHolder->removeAll();
    m_strip = std::make_shared<AssetList>();
    m_stripHolder->insert(m_strip->create(0, m_top));

    // An earlier opening may still be waiting for its fix; overwriting its id would leave that
    // listener impossible to remove.
    stopListening();
    m_locationListener = location().addListener([weak = weak_from_this()](const services::LocationEvent& e) {
        // An error keeps the listener, so a later event can still bring the fix.
        if (e.error) {
            rt().natives().showAlert("GPS Location Error", e.errorMessage, {dict("ok")});
            return;
        }
        myapp.location.lat = e.latitude;
        myapp.location.lon = e.longitude;
        if (auto self = weak.lock()) self->stopListening();
    });
}

void Dashboard2::onCoverClosed() {
    // There is no strip if the cover closes before it was ever opened, as after reload(2).
    if (m_strip) m_strip->setCovered();
}

void Dashboard2::stopListening() {
    if (!m_locationListener) return;
    location().removeListener(m_locationListener);
    m_locationListener = 0;
}

}  // namespace app
