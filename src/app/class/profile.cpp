// The profile page: the header picture with the avatar, the name and code, the three figures
// and the three rows. Its figures are those of the moment it was built.
#include "class/profile.h"

#include "class/myapp.h"
#include "class/ui_text.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_format.h"
#include "lib_util_pictures.h"
#include "lib_util_record.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// Lays the page out from top to bottom out of `myapp.MemberInfo`, reading it through small helpers
// that turn missing data into a zero or a dash. `create` makes the group, places the fixed parts
// and stores the avatar's position; `addAvatar` then draws the photo and its change mark from that
// position. The avatar sits in a group of its own so that it can be replaced later without
// rebuilding the page. Text and figures are plain copies, so a later change of the member's record
// does not reach them.
constexpr double kHeaderHeight = 130;
constexpr double kChangePhotoSize = 104;
constexpr double kRowHeight = 50;
constexpr double kSide = 16;
constexpr double kIconSize = 20;
constexpr engine::Color kInk{0, 0, 0, 0.8f};
constexpr engine::Color kFaint{0, 0, 0, 0.45f};

const nlohmann::json& member() { return myapp.MemberInfo; }

std::string memberText(const char* field) { return textOf(member(), field); }

// Reads one amount from the member's wallet. Each level is tested before it is indexed, because
// `[]` on a const json object must not be given a missing key. No member, no wallet, no such name
// or a value that is not a number gives 0, so the page can be drawn with an incomplete record.
double walletFigure(const char* name) {
    const auto& m = member();
    if (!m.is_object() || !m.contains("wallet") || !m["wallet"].is_object()) return 0;
    const auto& wallet = m["wallet"];
    return wallet.contains(name) ? numberValue(wallet[name]).value_or(0) : 0;
}

std::string orDash(const std::string& value) { return value.empty() ? "-" : value; }

// Stacks icon, amount and caption on one `x`. `y` is the icon's position; the amount goes 22 below
// it and the caption 40 below. `label` is a dictionary key, not the text shown.
void addFigure(engine::Group& page, double x, double y, const char* icon, double value, const char* label) {
    auto& runtime = rt();
    auto picture =
        engine::Image::create(runtime.assets(), icon, engine::Folder::Resource, kIconSize, kIconSize);
    picture->setPosition(x, y);
    page.insert(picture);
    auto figure = newText(format_thousand(value), myapp.mainFontBold, 16, kInk);
    figure->setPosition(x, y + 22);
    page.insert(figure);
    auto word = newText(dict(label), myapp.mainFont, 14, kFaint);
    word->setPosition(x, y + 40);
    page.insert(word);
}

// `y` is the row's upper edge, and all but the dividing line is placed on the row's middle. With
// `y` 320 the middle is 345 and the line lies at 369, one unit inside the row, so the next row at
// 370 does not cover it.
void addRow(engine::Group& page, double w, double y, const char* title, const std::string& value,
            const char* icon) {
    auto& runtime = rt();
    double middle = y + kRowHeight / 2;
    // The row icons are the side menu's, drawn white for its dark ground: a theme-coloured disc
    // keeps them visible on the white page.
    auto disc = engine::Circle::create(kSide + kIconSize / 2, middle, kIconSize * 0.75);
    disc->setFillColor(myapp.themeColor);
    page.insert(disc);
    auto picture = engine::Image::create(runtime.assets(), icon, engine::Folder::Resource, kIconSize * 0.8,
                                         kIconSize * 0.8);
    picture->setPosition(kSide + kIconSize / 2, middle);
    page.insert(picture);
    // The name is anchored by its left edge and the value by its right edge, so texts of different
    // lengths still line up at both sides; the name starts at 16 + 20 + 10 = 46.
    auto name = newText(dict(title), myapp.mainFontBold, 14, kInk, engine::TextAlign::Left);
    name->setAnchor(0, 0.5);
    name->setPosition(kSide + kIconSize + 10, middle);
    page.insert(name);
    auto shown = newText(orDash(value), myapp.mainFontBold, 14, kFaint, engine::TextAlign::Right);
    shown->setAnchor(1, 0.5);
    shown->setPosition(w - kSide, middle);
    // Built from the dictionary key rather than the translated title, so the test name is the same
    // in every language.
    shown->setTestName(std::string("row-") + title);
    page.insert(shown);
    auto line = engine::Line::create(w / 2, y + kRowHeight - 1, w - kSide, y + kRowHeight - 1);
    line->setStrokeColor({0, 0, 0, 0.1f});
    line->setStrokeWidth(1);
    page.insert(line);
}

}  // namespace

// The left position is ignored: the page starts at x 0 and spans the stage. Positions inside are
// relative to `top`, which is why the white ground is `h - top` high. The object must already be
// held by a `shared_ptr` here, or the weak pointer taken for the avatar's touch listener is empty
// and a tap does nothing.
std::shared_ptr<engine::Group> Profile::create(double, double top) {
    auto& runtime = rt();
    double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
    m_page = engine::Group::create();
    m_page->setPosition(0, top);
    auto& page = *m_page;

    auto ground = engine::RectShape::create(w / 2, (h - top) / 2, w, h - top);
    ground->setFillColor({1, 1, 1, 1});
    page.insert(ground);
    auto header = engine::Image::create(runtime.assets(), "assets/wallet-bg4-1.png", engine::Folder::Resource,
                                        w, kHeaderHeight);
    header->setAnchor(0, 0);
    page.insert(header);

    // Must be set before `addAvatar`, which reads them now and again at each redraw. The y is the
    // header's lower edge.
    m_avatarX = w / 2;
    m_avatarY = kHeaderHeight;
    addAvatar();

    auto name = newText(memberText("name"), myapp.mainFontBold, 20, myapp.themeColor);
    name->setPosition(w / 2, kHeaderHeight + 72);
    page.insert(name);
    auto code = newText("ID " + memberText("mem_code"), myapp.mainFontBold, 14, myapp.themeColor);
    code->setPosition(w / 2, kHeaderHeight + 96);
    page.insert(code);

    // The vertical positions build on each other: figures at 130 + 126 = 256, rows at 256 + 64 =
    // 320, 370 and 420. A change to the header's height moves everything below it.
    double figures = kHeaderHeight + 126;
    addFigure(page, w * 0.2, figures, "assets/icon-cash-black.png", walletFigure("credit"), "creditH");
    addFigure(page, w * 0.5, figures, "assets/icon-bonus-black.png", walletFigure("bonus"), "bonusH");
    addFigure(page, w * 0.8, figures, "assets/icon-point-black.png", walletFigure("point"), "pointH");

    double rows = figures + 64;
    std::string userType = memberText("user_type");
    // An empty type skips the dictionary and reaches the row as an empty string, which is shown as
    // "-".
    addRow(page, w, rows, "user_type", userType.empty() ? "" : dict(userType),
           "assets/icon-level-yellow.png");
    addRow(page, w, rows + kRowHeight, "email", memberText("email"), "assets/sidemenu-mail.png");
    addRow(page, w, rows + 2 * kRowHeight, "user_language", myapp.lang, "assets/sidemenu-Lang.png");
    return m_page;
}

// Draws the avatar into the existing page and keeps its group in `m_avatar`. It does not take an
// earlier group off the page, so a caller that redraws has to remove that one first.
void Profile::addAvatar() {
    auto& runtime = rt();
    m_avatar = engine::Group::create();
    m_avatar->setPosition(m_avatarX, m_avatarY);
    m_avatar->setTestName("avatar");
    m_avatar->insert(createAvatar(memberText("pict"), myapp.avatar, 0, 0));
    auto mark = engine::Image::create(runtime.assets(), "assets/changePhoto.png", engine::Folder::Resource,
                                      kChangePhotoSize, kChangePhotoSize);
    // The profile holds the avatar group, which holds this listener; a strong pointer here would
    // close a cycle and keep them all alive. Acting only on `Ended` opens the alert once per
    // touch, while every phase is reported as handled.
    mark->setTouchListener([weak = weakSelf()](const engine::TouchEvent& e) {
        auto self = weak.lock();
        if (self && e.phase == engine::TouchPhase::Ended) self->choosePhoto();
        return true;
    });
    mark->setHitTestable(true);
    m_avatar->insert(mark);
    m_page->insert(m_avatar);
}

}  // namespace app
