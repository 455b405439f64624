// Building a machine face, top to bottom; every size follows the screen width.
#include "class/washface2.h"

#include <algorithm>
#include <cmath>

#include "class/aui.h"
#include "class/dashcover.h"
#include "class/myapp.h"
#include "codecolor.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_pictures.h"
#include "lib_util_time.h"

namespace app {

namespace {

// Lays out a machine face as bands stacked downwards, their heights being shares of the screen
// width: strip, upper panel, machine picture, base, then a row of lamps and the price tag. The
// record is read before anything is built, since the builders take the name, number, price and
// type from it. They leave the texts, lamps, drum and highlight bar in members, which the message
// code later shows, hides and moves, so building has to be complete before the first message
// arrives. The destructor cancels the timers and transitions that this later work starts.
constexpr double kStripShare = 0.08, kUpperShare = 0.352, kFaceShare = 0.8125, kBaseShare = 0.075;
constexpr double kDrumShare = 0.9375;  // the drum picture's width before the screen class's scale
constexpr double kRowsLeft = 0.35, kRowGap = 20;
constexpr double kLampSize = 26, kLampRow = 22;
constexpr double kMenuLeft = 12, kMenuWidth = 21, kMenuAspect = 0.873015873015873, kMenuHitHeight = 45;
constexpr double kAvatarRing = 104, kAvatarMost = 62;  // the picture's drawn size, and the most shown
constexpr double kEdge = 4, kGap = 4;                  // from the screen's edges, and between neighbours

struct DrumPlace {
    double scale, heightShare;
};

// Chooses the drum's scale and the height of its centre, a share of the machine picture's height
// measured from its top, by screen class. A class without a case of its own gets the default pair.
DrumPlace drumPlace(int reso) {
    switch (reso) {
        case 1:
        case 2:
            return {0.55, 0.40};
        case 3:
            return {0.65, 0.425};
        case 4:
            return {0.68, 0.425};
        case 5:
            return {0.68, 0.44};
        case 6:
        case 7:
            return {0.62, 0.35};
        default:
            return {0.62, 0.40};
    }
}

std::shared_ptr<engine::Image> picture(const std::string& file, double w, double h) {
    return engine::Image::create(rt().assets(), file, engine::Folder::Resource, w, h);
}

std::shared_ptr<engine::Text> label(const std::string& text, const std::string& font, double size,
                                    engine::Color color) {
    return engine::Text::create(rt().assets(), text, {.font = font, .fontSize = size, .color = color});
}

double screenWidth() { return rt().stage().contentWidth(); }

// The menu icon's middle height: where the navigation bar's menu button sits.
double menuY() { return rt().system().info().statusBarHeight + aui.barHeight() / 2; }

// Shrinks `text` to fit `width`, never grows it.
void fitWidth(engine::Text& text, double width) {
    // One factor for both axes keeps the letters' proportions: a text 200 wide with room for 150
    // is scaled by 0.75.
    if (text.width() > width) text.setScale(width / text.width(), width / text.width());
}

}  // namespace

void washface2::Lamp::set(bool on) const {
    lit->setVisible(on);
    dark->setVisible(!on);
}

washface2::~washface2() {
    // The timer callbacks hold the face weakly and would do nothing once it is gone, but without
    // the cancelling the timers themselves could keep firing.
    m_countdown.cancel();
    m_freshness.cancel();
    m_drumTurn.cancel();
    m_barSlide.cancel();
}

washface2::Face washface2::create(double, double topY, const nlohmann::json& record) {
    m_machine = readFaceMachine(record);
    auto face = engine::Group::create();
    face->setPosition(0, topY);
    build(*face);
    // The face must be owned by a shared_ptr when this runs; otherwise the weak pointer is empty
    // and every message is dropped silently. While a message is handled, the locked pointer keeps
    // the face alive.
    ChannelHandler handler = [weak = weak_from_this()](const std::optional<nlohmann::json>& message) {
        if (auto self = weak.lock()) self->onMessage(message);
    };
    return {face, std::move(handler)};
}

void washface2::clearMachine(const std::string& channel, const std::string& mac, const std::string& kind) {
    connector().clearState(channel, mac, kind);
}

void washface2::build(engine::Group& face) {
    const double w = screenWidth();
    auto strip = picture("assets/panel1.png", w, w * kStripShare);
    strip->setPosition(w / 2, w * kStripShare / 2);
    face.insert(strip);
    buildUpperPanel(face, w * kStripShare);
    // On a screen 320 wide the strip takes 25.6 and the panel 112.64, so the machine starts at
    // 138.24; its picture (260) and base (24) then put the lamps' top at 422.24.
    const double machineTop = w * (kStripShare + kUpperShare);
    buildMachine(face, machineTop);
    buildLampsAndTag(face, machineTop + w * (kFaceShare + kBaseShare));
    buildMenuIcon(face);
}

void washface2::buildUpperPanel(engine::Group& face, double top) {
    const double w = screenWidth(), h = w * kUpperShare, middle = top + h / 2;
    auto panel = picture("assets/panel2.png", w, h);
    panel->setPosition(w / 2, middle);
    face.insert(panel);

    auto icon = engine::Image::create(rt().assets(),
                                      m_machine.dryer() ? "assets/icon-dryer.png" : "assets/icon_wash.png");
    icon->setScale(0.5, 0.5);
    icon->setPosition(w * 0.86, middle - h * 0.18);
    face.insert(icon);
    auto number = label(m_machine.number, myapp.numFont2, 36, {1, 1, 1, 1});
    number->setPosition(w * 0.86, middle + h * 0.2);
    number->setTestName("face-number");
    face.insert(number);

    // The left column, up to the highlight bar's left end: the name at the panel's foot, the
    // picture between it and the menu icon, both kept inside the column.
    const double barLeft = w * kRowsLeft - 8, columnMiddle = (kEdge + barLeft - kGap) / 2;
    auto name = label(m_machine.userName, myapp.mainFontBold, 13, {1, 1, 1, 1});
    fitWidth(*name, barLeft - kGap - kEdge);
    // The name is placed before the avatar because its top edge is the lower limit of the avatar's
    // room.
    const double nameTop = top + h - kGap - name->height();
    name->setPosition(columnMiddle, nameTop + name->height() / 2);
    name->setTestName("face-user");
    const double menuBottom = menuY() + kMenuWidth * kMenuAspect / 2;
    // The smallest of three limits wins: the fixed 62, the height between menu icon and name less
    // a gap on both sides, and the column's width. On a screen 320 wide the column gives 104 - 4 -
    // 4 = 96, so there only a lack of height can push the avatar below 62.
    const double avatarSize =
        std::min({kAvatarMost, nameTop - menuBottom - 2 * kGap, barLeft - kGap - kEdge});
    // The picture's file name changes with every build, so a new picture of the user shows.
    const std::string cacheName =
        std::to_string(static_cast<int64_t>(std::floor(wallNow()))) + m_machine.mac + ".jpg";
    auto avatar = createAvatar(m_machine.userPicture, cacheName, columnMiddle, (menuBottom + nameTop) / 2);
    // The avatar is taken to be drawn 104 across, so a wanted size of 62 becomes a scale of about
    // 0.6.
    avatar->setScale(avatarSize / kAvatarRing, avatarSize / kAvatarRing);
    avatar->setTestName("face-avatar");
    face.insert(avatar);
    face.insert(name);

    const double rowsTop = top + h * 0.13;
    // The centre lies half the bar's width right of barLeft, so the bar begins 8 before the row
    // texts. Its height equals the row gap, and the offset of 2 is the same one highlight() uses
    // when it slides the bar to a row.
    m_bar = engine::RoundedRect::create(barLeft + 50, rowsTop + 2, 100, 20, 10);
    m_bar->setFillColor(myapp.b2);
    m_bar->setVisible(false);
    m_bar->setTestName("phase-bar");
    face.insert(m_bar);
    for (int i = 0; i < 5; ++i) {
        // Both versions of a row share one position, the faint white one visible and the black one
        // hidden, so highlight() only has to swap their visibility.
        for (bool on : {false, true}) {
            auto text = label(phaseText(m_machine.dryer(), i + 1), myapp.mainFontBold, 13,
                              on ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 0.5f});
            text->setAnchor(0, 0.5);
            text->setPosition(w * kRowsLeft, rowsTop + i * kRowGap);
            text->setVisible(!on);
            text->setTestName("row-" + std::to_string(i + 1) + (on ? "-on" : ""));
            face.insert(text);
            (on ? m_rows[i].highlighted : m_rows[i].normal) = text;
        }
    }
}

void washface2::buildMachine(engine::Group& face, double top) {
    const double w = screenWidth(), h = w * kFaceShare;
    auto front = picture("assets/frothly-face2.png", w, h);
    front->setPosition(w / 2, top + h / 2);
    face.insert(front);
    auto base = picture("assets/base2.png", w, w * kBaseShare);
    base->setPosition(w / 2, top + h + w * kBaseShare / 2);
    face.insert(base);

    const DrumPlace place = drumPlace(myapp.reso);
    // For screen class 3 at a width of 320, the picture is 300 wide and scaled by 0.65 to 195, and
    // its centre lies 0.425 * 260 = 110.5 below the machine's top.
    m_drum = picture("assets/wash-tube2.png", w * kDrumShare, w * kDrumShare);
    m_drum->setScale(place.scale, place.scale);
    m_drum->setPosition(w / 2, top + h * place.heightShare);
    m_drum->setTestName("drum");
    face.insert(m_drum);

    // Shown when the machine has said nothing for a long time while its cycle should run.
    m_noSignal = engine::Group::create();
    m_noSignal->setPosition(w / 2, top + h * 0.08);
    auto noSignalText = label(dict("face_no_signal"), myapp.mainFontBold, 14, {1, 1, 1, 1});
    // The text is made first because the pill is measured from it, with 14 to spare at each end.
    auto pill = engine::RoundedRect::create(0, 0, noSignalText->width() + 28, 26, 13);
    pill->setFillColor(codecolor("#BF1304"));
    m_noSignal->insert(pill);
    m_noSignal->insert(noSignalText);
    // Stays hidden until showFreshness() decides otherwise.
    m_noSignal->setVisible(false);
    m_noSignal->setTestName("no-signal");
    face.insert(m_noSignal);
}

void washface2::buildLampsAndTag(engine::Group& face, double top) {
    const double w = screenWidth(), lampY = top + kLampRow;
    // The three tables must keep the order of LampIndex (power, lock, door, timer), because the
    // message code picks lamps by that enum; reordering one table alone would pair wrong pictures
    // or names.
    static const char* const kLit[] = {"assets/icon-power5.png", "assets/icon-lock2.png",
                                       "assets/icon-door3.png", "assets/icon-timer3.png"};
    static const char* const kDark[] = {"assets/icon-power-dark2.png", "assets/icon-lock-dark3.png",
                                        "assets/icon-door-dark2.png", "assets/icon-timer-dark2.png"};
    static const char* const kNames[] = {"power", "lock", "door", "timer"};
    for (int i = 0; i < 4; ++i) {
        // Lamp centres are 36 apart: at a width of 320 they stand at 25.6, 61.6, 97.6 and 133.6.
        const double x = w * 0.08 + i * (kLampSize + 10);
        Lamp lamp{picture(kLit[i], kLampSize, kLampSize), picture(kDark[i], kLampSize, kLampSize)};
        for (const auto& image : {lamp.lit, lamp.dark}) {
            image->setPosition(x, lampY);
            face.insert(image);
        }
        lamp.lit->setTestName(std::string(kNames[i]) + "-lit");
        lamp.dark->setTestName(std::string(kNames[i]) + "-dark");
        // Both images are in the face by now, so this first call is what makes just one of them
        // visible.
        lamp.set(false);
        m_lamps[i] = lamp;
    }
    // Where the left edge of a fifth lamp would be, plus 4: at a width of 320 that is 25.6 + 144 -
    // 13 + 4 = 160.6.
    const double timeLeft = w * 0.08 + 4 * (kLampSize + 10) - kLampSize / 2 + 4;
    m_time = label("00:00", myapp.numberFont, 25, codecolor("#646464"));
    m_time->setAnchor(0, 0.5);
    m_time->setPosition(timeLeft, lampY);
    m_time->setTestName("face-time");
    face.insert(m_time);
    // Under the lamps, clear of the price tag on the right.
    m_fresh = label("", myapp.mainFontBold, 10, codecolor("#8C8C8C"));
    m_fresh->setAnchor(0, 0.5);
    m_fresh->setPosition(w * 0.08 - kLampSize / 2, lampY + kLampSize / 2 + 9);
    m_fresh->setTestName("face-fresh");
    face.insert(m_fresh);

    // At the right, between the machine's base and the dashboard's bottom bar, which lies above
    // the faces: smaller where the screen is too short for its full size.
    const double tagW = w * 0.36, tagH = w * 0.31;
    const double room = rt().stage().contentHeight() - kBottomBarGap - kBottomBarHeight - kGap - top;
    // At a width of 320 the tag is 99.2 high, so a room of 80 scales it to about 0.81. It never
    // grows past full size, and it stops shrinking at 0.4 even when less room, or none, is left.
    const double tagScale = std::clamp(room / tagH, 0.4, 1.0);
    auto tag = engine::Group::create();
    tag->setScale(tagScale, tagScale);
    tag->setPosition(w - kEdge - tagW * tagScale / 2, top + std::min(room, tagH) / 2);
    tag->insert(picture("assets/hex-tag3.png", tagW, tagH));
    auto price = label(m_machine.price, myapp.numFont2, 80, {0, 0, 0, 1});
    fitWidth(*price, tagW * 0.72);  // a long price stays inside the hexagon
    tag->insert(price);
    tag->setTestName("price-tag");
    tag->setHitTestable(true);
    // The listener keeps its own copy of the machine and calls a static method, so a tap does not
    // depend on the face object being alive.
    tag->setTapListener([machine = m_machine](const engine::TapEvent&) {
        // With no channel there is nothing to address, so the tap is only consumed.
        if (!machine.channel.empty()) clearMachine(machine.channel, machine.mac, machineKind(machine.type));
        return true;
    });
    face.insert(tag);
}

void washface2::buildMenuIcon(engine::Group& face) {
    const double y = menuY();
    auto icon = picture("assets/icon-menu.png", kMenuWidth, kMenuWidth * kMenuAspect);
    icon->setPosition(kMenuLeft + kMenuWidth / 2, y);
    icon->setAlpha(0.4);
    icon->setTestName("face-menu");
    face.insert(icon);
    // Twice the icon's width and 45 high, so a finger need not hit the small picture exactly. The
    // rectangle is invisible and is explicitly made hit-testable so that it can still take taps.
    auto hitArea = engine::RectShape::create(kMenuLeft + kMenuWidth / 2, y, kMenuWidth * 2, kMenuHitHeight);
    hitArea->setVisible(false);
    hitArea->setHitTestable(true);
    hitArea->setTapListener([](const engine::TapEvent& e) {
        // The later taps of a multiple tap are consumed here, so a double tap does not call the
        // menu twice.
        if (e.numTaps != 1) return true;
        console().print("tap menu icon");
        rt().natives().setKeyboardFocus(nullptr);
        // Before an arranger is set, a tap only takes away the keyboard focus.
        if (myapp.arranger) myapp.arranger->accessMenu();
        return true;
    });
    face.insert(hitArea);
}

}  // namespace app
