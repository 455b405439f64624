// The cover, the bottom bar, the scan and the reload.
#include "class/dashcover.h"

#include <algorithm>

#include "class/bannerPage3.h"
#include "class/db.h"
#include "class/faces_panel.h"
#include "class/member_fields.h"
#include "class/myapp.h"
#include "class/mywallet.h"
#include "class/popup_mod.h"
#include "class/preview_open.h"
#include "engine/console.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "lib_api.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_scanner.h"
#include "lib_util_channels.h"
#include "touch_end.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

using json = nlohmann::json;

// Runs the sliding cover, the bottom bar and the faces shown for machines in use. The cover's y is
// 0 when closed and m_openOffset when open; the tab, the first-use timer and the reload timer all
// move it through slideTo, which holds the single running slide. A reload clears the old faces,
// asks the back-end for the list and lets onMachinesInUse choose between banner and faces.
// Callbacks that need the cover hold it weakly, so it must be owned by a shared_ptr before create
// is called.
constexpr int64_t kSlideMs = 300;
// Counted from the start of the reload, not from its answer, so the cover may move before the
// faces arrive.
constexpr int64_t kAfterReloadMs = 600;
constexpr int64_t kFirstUseMs = 2000;
constexpr int kFirstUses = 5;  // "newopen" up to this opens the cover by itself

double screenW() { return rt().stage().contentWidth(); }
double screenH() { return rt().stage().contentHeight(); }

std::shared_ptr<engine::Image> picture(const std::string& file, double w, double h, double x, double y) {
    auto image = engine::Image::create(rt().assets(), file, engine::Folder::Resource, w, h);
    image->setPosition(x, y);
    return image;
}

std::string channelRegistry() {
    std::string text;
    for (const auto& [asset, channel] : myapp.connector) text += asset + " = " + channel + "\n";
    return text;
}

}  // namespace

// The timers and the slide end with the cover, so a first use cut short here is not counted.
Dashcover::~Dashcover() {
    m_afterReload.cancel();
    m_firstUse.cancel();
    m_slide.cancel();
}

// The insertion order sets the layers: cover, then faces, then bottom bar on top. The callbacks
// are stored first because firstUses may open the cover at once. The closing reload has no mode,
// so it leaves the first-use timer to close the cover.
void Dashcover::create(engine::Group& page, double x, double top, std::function<void()> onCoverOpen,
                       std::function<void()> onCoverClosed) {
    m_onCoverOpen = std::move(onCoverOpen);
    m_onCoverClosed = std::move(onCoverClosed);
    // A distance, not a position: with a width of 320 and top 60 it is 84, which brings the
    // cover's upper edge to 144. It must not be negative, as it is the upper bound of the clamp in
    // onTabTouch.
    m_openOffset = 0.45 * screenW() - top;
    buildCover(top);
    page.insert(m_cover);
    m_cover->setX(x);
    m_facesHolder = engine::Group::create();
    page.insert(m_facesHolder);
    buildBottomBar(page);
    firstUses();
    reload(std::nullopt);
}

void Dashcover::buildCover(double top) {
    double w = screenW(), h = screenH();
    m_cover = engine::Group::create();
    auto ground = engine::RectShape::create(w / 2, top + (h - top) / 2, w, h - top);
    ground->setFillColor(myapp.grey2);
    m_cover->insert(ground);

    double tabHeight = 0.0933 * w;
    m_banner = std::make_shared<BannerPage3>();
    m_bannerGroup = m_banner->create(0, top + tabHeight);
    m_cover->insert(m_bannerGroup);

    // Lies just above the cover's upper edge, so it is shown only while the cover is lowered and
    // something lies beneath that edge.
    m_openShadow = picture("assets/miniShadow2.png", w, 6, w / 2, top - 3);
    m_openShadow->setVisible(false);
    m_cover->insert(m_openShadow);
    auto tab = picture("assets/dragTab3.png", w, tabHeight, w / 2, top + tabHeight / 2);
    tab->setTestName("drag-tab");
    // The cover holds the tab and the tab holds this listener; a strong pointer here would keep
    // them all alive in a circle.
    tab->setTouchListener([weak = weak_from_this()](const engine::TouchEvent& e) {
        auto self = weak.lock();
        return self && self->onTabTouch(e);
    });
    m_cover->insert(tab);
    auto handle = engine::RoundedRect::create(w / 2, top + tabHeight / 2, 25, 3, 1.5);
    handle->setFillColor({1, 1, 1, 1});
    m_cover->insert(handle);
}

void Dashcover::buildBottomBar(engine::Group& page) {
    auto& assets = rt().assets();
    double w = screenW(), h = screenH();
    // With h 480 the centre is 442, so the bar reaches from 412 to 472.
    double barW = w - 16, centreY = h - kBottomBarGap - kBottomBarHeight / 2;
    auto bar = engine::Group::create();
    auto ground = engine::RoundedRect::create(w / 2, centreY, barW, kBottomBarHeight, 12);
    ground->setFillColor({1, 1, 1, 1});
    ground->setHitTestable(true);
    ground->setTouchListener([](const engine::TouchEvent&) { return true; });  // nothing beneath reacts
    bar->insert(ground);

    auto caption = [&](const char* key, double x) {
        auto text = engine::Text::create(assets, dict(key),
                                         {.font = myapp.mainFontBold,
                                          .fontSize = 12,
                                          .color = {0, 0, 0, 0.7f},
                                          .align = engine::TextAlign::Center});
        text->setPosition(x, centreY + 18);
        bar->insert(text);
    };
    // A transparent rectangle takes the touch, so the target can be larger than the picture: 80 by
    // 60 around the 27 by 27 top-up icon.
    auto button = [&](const char* name, double x, double width, double height, double y,
                      std::function<void()> act) {
        auto area = engine::RectShape::create(x, y, width, height);
        area->setFillColor({1, 1, 1, 0});
        area->setTestName(name);
        onTouchEnded(area, std::move(act));
        bar->insert(area);
    };
    // The inner function keeps only the pointer, so `scene` must outlive the button; string
    // literals do.
    auto goTo = [](const char* scene) {
        return [scene] {
            rt().scenes().gotoScene(scene, {.effect = engine::SceneEffect::SlideLeft, .time = 400});
        };
    };

    double left = w / 2 - 0.3 * barW, right = w / 2 + 0.3 * barW;
    bar->insert(picture("assets/icon-topup1.png", 27, 27, left, centreY - 8));
    caption("topup", left);
    button("topup", left, 80, kBottomBarHeight, centreY, goTo("mainTopup"));

    auto scan = engine::Image::create(assets, "assets/scan-main.png");
    scan->setScale(1.0 / 3, 1.0 / 3);
    // Raised clear of its caption: the round button stands out over the bar's top edge.
    scan->setPosition(w / 2, centreY - 20);
    bar->insert(scan);
    caption("scan", w / 2);
    // The divisor repeats the picture's scale of 1/3 and must change with it; 16 adds 8 on either
    // side.
    button("scan", w / 2, scan->width() / 3 + 16, 100, centreY - 20, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->startScan();
    });

    bar->insert(picture("assets/icon-his1.png", 30, 30, right, centreY - 8));
    caption("history", right);
    button("history", right, 80, kBottomBarHeight, centreY, goTo("historyMenu"));
    page.insert(bar);
}

// Without a stored value the count is 0, so the cover opens and 1 is stored. A stored 5 still
// opens it and becomes 6, after which it stays closed.
void Dashcover::firstUses() {
    auto stored = db().GET_DATA("newopen");
    int count = 0;
    if (stored) {
        try {
            size_t used = 0;
            count = std::stoi(*stored, &used);
            // stoi stops at the first character that is no digit: "3x" gives 3 with one of two
            // characters used, and is rejected here.
            if (used != stored->size()) return;
        } catch (...) {
            return;  // not a number: neither rule applies
        }
        if (count > kFirstUses) return;
    }
    openPage();
    // The count is written only when the timer fires, together with the closing. The timer closes
    // the cover even if the user has dragged it meanwhile.
    m_firstUse = rt().timers().performWithDelay(kFirstUseMs,
                                                [weak = weak_from_this(), count](const engine::TimerEvent&) {
                                                    auto self = weak.lock();
                                                    if (!self) return;
                                                    self->closePage();
                                                    db().SET_DATA("newopen", count + 1);
                                                });
}

// Runs the callback even when the cover is already open, so the strip is then built anew. It comes
// before the slide so that the strip is in place when it is uncovered.
void Dashcover::openPage() {
    m_open = true;
    if (m_onCoverOpen) m_onCoverOpen();
    slideTo(m_openOffset, kSlideMs);
}

// m_open turns false at once, while onCoverClosed waits for the end of the slide.
void Dashcover::closePage() {
    m_open = false;
    slideTo(0, kSlideMs);
}

// Cancels the previous slide first, so two never pull the cover at once. The shadow goes as soon
// as a closing slide starts. Only a target of 0 gets a completion callback, even if the cover is
// already there.
void Dashcover::slideTo(double y, int64_t timeMs) {
    m_slide.cancel();
    m_openShadow->setVisible(y > 0);
    std::function<void()> closed;
    if (y <= 0)
        closed = [weak = weak_from_this()] {
            auto self = weak.lock();
            if (self && self->m_onCoverClosed) self->m_onCoverClosed();
        };
    m_slide = rt().transitions().to(
        m_cover, {.y = y, .time = timeMs, .easing = engine::easing::outQuart, .onComplete = std::move(closed)});
}

// Follows the finger on the tab. dy is measured from the start of the touch, not from the last
// move, so it is added to the cover's y at that start.
bool Dashcover::onTabTouch(const engine::TouchEvent& e) {
    double dy = e.pos.y - e.start.y;
    switch (e.phase) {
        case engine::TouchPhase::Began:
            // Keeps this touch's later events coming to the tab when the finger leaves it.
            if (e.target) rt().touches().setFocus(e.target->shared_from_this(), e.id);
            // A running slide is stopped before y is read; otherwise the cover would move away
            // from the position the drag counts from.
            m_slide.cancel();
            m_dragCoverStart = m_cover->y();
            return true;
        case engine::TouchPhase::Moved:
            // The first 5 units change nothing. Testing m_open makes the callback run once on the
            // crossing rather than on each move; going back past -5 arms it again.
            if (dy > 5 && !m_open) {
                m_open = true;
                if (m_onCoverOpen) m_onCoverOpen();
            } else if (dy < -5 && m_open) {
                m_open = false;
            }
            // Close to the screen's bottom or in its top 75 units the cover goes all the way by
            // itself, without waiting for the release.
            if (e.pos.y >= screenH() - 3) {
                m_open = true;
                slideTo(m_openOffset, 400);
            } else if (e.pos.y < 75) {
                m_open = false;
                slideTo(0, 100);
            } else {
                // An edge slide may still be running if the finger has come back. With an offset
                // of 84, a start of 0 and dy 120 give 84; a start of 84 and dy -30 give 54.
                m_slide.cancel();
                m_cover->setY(std::clamp(m_dragCoverStart + dy, 0.0, m_openOffset));
                m_openShadow->setVisible(m_cover->y() > 0);
            }
            return true;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            // Only the direction counts, not the distance: 1 unit down opens, while a plain tap
            // (dy 0) closes.
            if (dy > 0) {
                // A pull of 5 units or less has not run the callback yet; a longer one has already
                // set m_open.
                if (!m_open && m_onCoverOpen) m_onCoverOpen();
                m_open = true;
                slideTo(m_openOffset, kSlideMs);
            } else {
                m_open = false;
                slideTo(0, kSlideMs);
            }
            return true;
    }
    return true;
}

void Dashcover::startScan() {
    console().print("init scan");
    scanner().scan([weak = weak_from_this()](const std::optional<std::string>& text) {
        auto self = weak.lock();
        // A scan that ends without a text is dropped silently.
        if (self && text) self->lookUpScanned(*text);
    });
}

void Dashcover::lookUpScanned(const std::string& text) {
    auto params = memberIdAndType();
    params["asset_mongoid"] = text;
    m_scanRequests.add(api::washDetail(params, [weak = weak_from_this()](const json& answer) {
        auto self = weak.lock();
        if (!self) return;
        // The preview sets `popupShow` itself when it opens.
        if (auto record = successRecord(answer)) return openPaymentPreview(*record, 1);
        // The back-end's refusal names a code it does not know; no usable answer is another failure.
        const bool refused = hasStatus(answer, "fail") && !messageOf(answer).empty();
        self->showScanFailure(refused ? "qr_code_not_match" : "tryagain1");
    }));
}

// popupShow stays true while the popup is up and for 1000 ms after its answer. The timer uses
// nothing of the cover, so the flag does not depend on the cover still being there.
void Dashcover::showScanFailure(const char* textKey) {
    myapp.popupShow = true;
    pm.create(6,
              [](std::optional<int>) {
                  rt().timers().performWithDelay(1000,
                                                 [](const engine::TimerEvent&) { myapp.popupShow = false; });
              },
              {.title = dict("sorry"),
               .content = dict(textKey),
               .align = engine::TextAlign::Center,
               .btn = {dict("ok")}});
}

// Takes the old faces away at once, but leaves the banner as it was until the answer arrives. A
// call while an earlier request is pending is allowed: the newest one wins.
void Dashcover::reload(std::optional<int> mode) {
    console().print("make a reload");
    if (auto panel = myapp.myWashList.lock()) panel->removeSelf();
    myapp.myWashList.reset();
    console().print("all connector");
    console().print(channelRegistry());
    unsubcribeAll();
    mywallet.updateAll();

    if (m_backdrop) m_backdrop->removeSelf();
    double w = screenW(), h = screenH();
    m_backdrop = engine::RectShape::create(w / 2, h / 2, w, h);
    m_backdrop->setFillColor({0, 0, 0, 1});
    m_backdrop->setVisible(false);
    // Index 0 keeps it beneath the faces that onMachinesInUse adds later.
    m_facesHolder->insert(0, m_backdrop);

    rt().natives().setActivityIndicator(true);
    // If reload 4 starts before the answer to reload 3, that answer finds 3 against 4 and is
    // dropped, and the activity indicator stays on until answer 4.
    int number = ++m_reloads;
    m_reloadRequests.add(api::getMylist(
        {{"mem_id", memberIdAndType()["mem_id"]}}, [weak = weak_from_this(), number](const json& answer) {
            auto self = weak.lock();
            if (!self) return;
            if (number != self->m_reloads) {
                console().print("older reload answer dropped: reload " + std::to_string(number) + " of " +
                                std::to_string(self->m_reloads));
                return;
            }
            self->onMachinesInUse(answer);
        }));

    // Without mode 1 or 2 an opening or closing already scheduled stays as it is; with one, the
    // newer mode replaces it.
    if (!mode || (*mode != 1 && *mode != 2)) return;
    m_afterReload.cancel();
    m_afterReload = rt().timers().performWithDelay(
        kAfterReloadMs, [weak = weak_from_this(), open = *mode == 1](const engine::TimerEvent&) {
            auto self = weak.lock();
            if (!self) return;
            open ? self->openPage() : self->closePage();
        });
}

// On failure the banner returns, as reload has already removed the old faces. A success hides the
// banner even when the list is empty.
void Dashcover::onMachinesInUse(const json& answer) {
    rt().natives().setActivityIndicator(false);
    if (!hasStatus(answer, "success")) {
        m_bannerGroup->setVisible(true);
        m_backdrop->setVisible(false);
        return;
    }
    m_bannerGroup->setVisible(false);
    m_backdrop->setVisible(true);
    double w = screenW(), h = screenH();
    // Centred at y 0 and 2 * h tall, it reaches from -h to h and so covers the whole screen. The
    // panel's place at (-w / 2, 0) inside it is the screen's top left corner.
    auto clip = engine::Container::create(w, 2 * h);
    clip->setPosition(w / 2, 0);  // centred on its anchor: its left edge at 0
    clip->insert(newFacesPanel(answer.value("ResultValues", json::array()), -w / 2, 0));
    m_facesHolder->insert(clip);
    // The next reload finds the faces through this pointer; without it the old ones would stay
    // beneath the new. It does not own them, the holder does.
    myapp.myWashList = clip;
}

}  // namespace app
