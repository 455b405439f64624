// The machine tile.
#include "class/washicon2.h"

#include "class/machine_record.h"
#include "class/member_fields.h"
#include "class/myapp.h"
#include "class/preview_open.h"
#include "engine/console.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "lib_api.h"
#include "lib_console.h"
#include "lib_runtime.h"
#include "lib_util_time.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

constexpr double kIcon = 56;       // the icon's side, before the strip's 70 %
constexpr double kAnimation = 34;  // drum and fan, in the icon's porthole
constexpr double kPortholeY = -6;
constexpr double kBadgeY = 38;
constexpr int kDrumFrames = 139;
// The drum sheet's frame side: a little above the drum's size on screen, so each density's
// sheet stays sharp without holding pictures far larger than they show.
constexpr int kDrumFrame = 40;

std::shared_ptr<engine::Image> picture(const std::string& file, double w, double h, double x, double y) {
    auto image = engine::Image::create(rt().assets(), file, engine::Folder::Resource, w, h);
    image->setPosition(x, y);
    return image;
}

std::shared_ptr<engine::Text> label(const std::string& text, double size, double x, double y) {
    auto t = engine::Text::create(rt().assets(), text,
                                  {.font = myapp.mainFontBold,
                                   .fontSize = size,
                                   .color = {1, 1, 1, 1},
                                   .align = engine::TextAlign::Center});
    t->setPosition(x, y);
    return t;
}

// A tag on the icon's top-left corner: its picture with a text.
std::shared_ptr<engine::Group> tag(const std::string& file, std::shared_ptr<engine::Text>& text) {
    // The text is handed back through `text` and starts empty; setPrice and setPromotion fill it
    // later.
    auto group = engine::Group::create();
    group->insert(picture(file, 36, 20, 0, 0));
    text = label("", 16, 0, 0);
    group->insert(text);
    // With a 56-unit icon this puts the tag's origin at (-18, -26).
    group->setPosition(-kIcon / 2 + 10, -kIcon / 2 + 2);
    return group;
}

std::string badgeFile(int status) { return "assets/panelBG-" + std::to_string(status) + ".png"; }

}  // namespace

// The clock's callback holds the tile only weakly and so does not keep it alive; the repeating
// clock and the fan's turn are ended here with the tile.
Washicon2::~Washicon2() {
    m_clock.cancel();
    m_fanTurn.cancel();
}

// The tile must already be owned by a shared_ptr, because the tap listener and the clock use
// weak_from_this. The parts are built first and the setters run last, since they write to the
// tags, badge and animations made here.
std::shared_ptr<engine::Group> Washicon2::create(double x, double y) {
    m_group = engine::Group::create();
    m_group->setPosition(x, y);
    m_group->setTestName("tile-" + m_f.number);
    m_group->insert(
        picture(m_f.type == 4 ? "assets/icon-topload.png" : "assets/icon-wash4.png", kIcon, kIcon, 0, 0));

    // Types 1 and 3 get the drum sprite and type 2 the fan; other types, such as the top loader 4,
    // have no moving part, and both pointers stay null.
    if (m_f.type == 1 || m_f.type == 3) {
        auto sheet = engine::ImageSheet::create(rt().assets(), "assets/wash-sprite2.png", kDrumFrame,
                                                kDrumFrame, kDrumFrames);
        // 139 frames in 4500 ms is about 32 ms a frame.
        m_drum = engine::Sprite::create(
            sheet, {{.name = "normalRun", .start = 1, .count = kDrumFrames, .time = 4500, .loopCount = 0}});
        m_drum->setSequence("normalRun");
        // The 40-unit frame is scaled by 34/40, that is 0.85, to fit the porthole.
        m_drum->setScale(kAnimation / kDrumFrame, kAnimation / kDrumFrame);
        m_drum->setPosition(0, kPortholeY);
        m_group->insert(m_drum);
    } else if (m_f.type == 2) {
        m_fan = picture("assets/icon-dryer-fan4.png", kAnimation, kAnimation, 0, kPortholeY);
        m_group->insert(m_fan);
        // The turn is created for every dryer, running or not; setStatus at the end of create
        // pauses it unless the status is 2.
        m_fanTurn = rt().transitions().to(m_fan, {.rotation = -1080.0,
                                                  .time = 5000,
                                                  .delay = 500,
                                                  .iterations = 0,
                                                  .easing = engine::easing::inSine});
    }

    // Both tags sit on the same spot, and setPromotion shows exactly one of them.
    m_priceTag = tag("assets/listPriceBG.png", m_priceText);
    m_promotionTag = tag("assets/sale-price.png", m_promotionText);
    m_group->insert(m_priceTag);
    m_group->insert(m_promotionTag);

    // A first badge has to exist because setStatus swaps it for the right one, and keeps it when
    // the status has no picture.
    m_badge = picture(badgeFile(1), 60, 20, 0, kBadgeY);
    m_group->insert(m_badge);
    // This text must stay the group's last child: setStatus counts on that when it inserts a new
    // badge beneath it.
    m_badgeText = label(m_f.number, 13, 0, kBadgeY);
    m_group->insert(m_badgeText);

    setPrice(m_f.price);
    setPromotion(m_f.promotion);
    setStatus(m_f.status, m_f.type);

    // The group holds this listener and the tile holds the group, so a strong pointer here would
    // keep both alive for ever.
    m_group->setTapListener([weak = weak_from_this()](const engine::TapEvent&) {
        if (auto self = weak.lock()) self->tapped();
        return true;
    });
    return m_group;
}

void Washicon2::setPrice(const nlohmann::json& price) {
    m_f.price = price;
    m_priceText->setText(shownValue(price));
}

// Any nonzero flag shows the promotion tag in place of the price tag. The promotion text is
// refreshed either way.
void Washicon2::setPromotion(double flag) {
    m_f.promotion = flag;
    m_promotionText->setText(shownValue(m_f.promotionPrice));
    m_promotionTag->setVisible(flag != 0);
    m_priceTag->setVisible(flag == 0);
}

void Washicon2::setStatus(int status, int type) {
    console().print("check status : " + std::to_string(status));
    console().print("check type : " + std::to_string(type));
    m_f.status = status;
    // Only 1 to 3 lead to a new badge; any other status is stored but leaves the previous picture.
    // With five children the new badge goes in at index 4, just below the text.
    if (status >= 1 && status <= 3) {
        auto badge = picture(badgeFile(status), 60, 20, 0, kBadgeY);
        m_group->insert(m_group->children().size() - 1, badge);  // under the badge text, the last child
        m_badge->removeSelf();
        m_badge = badge;
    }
    m_running = status == 2;
    // A new status clears the ended mark, so a tile whose time ran out can count again; new times
    // alone do not restart it.
    m_ended = false;
    if (m_running && type == 2) console().print("active fan");
    // A running tile keeps its present text until the first tick, a second later, writes the time.
    if (!m_running) m_badgeText->setText(m_f.number);
    follow();
}

// The running state is kept apart from this flag, so a later setStatus still updates the badge but
// sets nothing in motion.
void Washicon2::setCovered() {
    m_covered = true;
    follow();
}

// The one place that starts or stops movement: the clock and the animation go together, only while
// the machine runs, the tile is uncovered and its time is not over. Whoever changes one of these
// flags must call this afterwards.
void Washicon2::follow() {
    const bool moving = m_running && !m_covered && !m_ended;
    if (!moving) {
        m_clock.pause();
    } else if (!m_clock.active()) {
        // The clock is made when first needed; later stops only pause it, so it is resumed rather
        // than created again.
        m_clock = rt().timers().performWithDelay(
            1000,
            [weak = weak_from_this()](const engine::TimerEvent&) {
                if (auto self = weak.lock()) self->tick();
            },
            0);
    } else {
        m_clock.resume();
    }
    playAnimation(moving);
}

// These are only stored and take effect at the next tick.
void Washicon2::setTimes(double starttime, double duration) {
    m_f.starttime = starttime;
    m_f.duration = duration;
}

void Washicon2::tick() {
    // With starttime 1000 and duration 1800 the tile ends once the time is past 2800. The ended
    // mark lets follow stop the clock and animation although the status is still 2.
    if (wallNow() > m_f.starttime + m_f.duration) {
        m_badgeText->setText("00:00");
        m_ended = true;
        follow();
        return;
    }
    m_badgeText->setText(counterToClock(m_f.starttime, m_f.duration));
}

void Washicon2::playAnimation(bool play) {
    if (m_drum) play ? m_drum->play() : m_drum->pause();
    // The check skips tiles without a fan, whose transition was never started.
    if (m_fanTurn.active()) play ? m_fanTurn.resume() : m_fanTurn.pause();
}

void Washicon2::tapped() {
    console().print("tap asset");
    // No request is sent while a popup is showing.
    if (myapp.popupShow) return;
    auto params = memberIdAndType();
    params["asset_mongoid"] = m_f.recordId;
    // The answer's handler captures nothing of the tile, and an answer without a success record
    // opens no preview. Mode 2 makes the member scan the machine's code before paying.
    m_requests.add(api::washDetail(params, [](const json& answer) {
        if (auto record = successRecord(answer)) openPaymentPreview(*record, 2);
    }));
}

}  // namespace app
