// The side menu's header: the member's picture with its ring, the display name, and the three
// wallet figures, registered with the wallet so that every refresh counts them up.
#include "view/homepage.h"

#include "class/arranger.h"
#include "class/myapp.h"
#include "class/mywallet.h"
#include "class/ui_text.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_pictures.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// Draws the member's picture, name and three wallet figures into one group at the top of the side
// menu. buildHeader() reads the member from myapp.MemberInfo and enters each figure's text object
// in a registry of mywallet under its key. mywallet.updateAll() comes last because the texts must
// be registered before it runs. rebuildHeader() replaces the whole group, and as the keys stay the
// same, the new texts take the old ones' places in the registries.
constexpr double kAvatarScale = 0.8;
constexpr double kNameBelowAvatar = 60;
constexpr double kIconsBelowName = 28;
constexpr double kIconHeight = 20;
constexpr double kFigureBelowIcon = 12;

struct FigureColumn {
    const char* icon;
    const char* labelKey;
    WalletLabels* registry;
    const char* key;
};

// One column: the icon, the figure under it and its label under that; returns the figure.
std::shared_ptr<engine::Text> addFigure(engine::Group& header, const FigureColumn& column, double x,
                                        double y) {
    auto icon = engine::Image::create(rt().assets(), column.icon, engine::Folder::Resource);
    // Brings the icon to 20 units high in its own proportions, so 60 by 40 becomes 30 by 20. The
    // test keeps an image without height from causing a division by zero.
    if (icon->height() > 0) icon->setSize(icon->width() * kIconHeight / icon->height(), kIconHeight);
    icon->setPosition(x, y);
    header.insert(icon);
    auto figure = newText("0", myapp.mainFontBold, 16, {1, 1, 1, 1});
    figure->setAnchor(0.5, 0);
    figure->setPosition(x, y + kFigureBelowIcon);
    header.insert(figure);
    auto label = newText(dict(column.labelKey), myapp.mainFont, 14, {1, 1, 1, 0.7f});
    label->setAnchor(0.5, 0);
    // Placed by the figure's measured height, so the label stays clear of it if the font or its
    // size changes.
    label->setPosition(x, figure->y() + figure->height());
    header.insert(label);
    return figure;
}

}  // namespace

// An absent or null `facebookid` is not equal to empty text and so leads to `name`. A member that
// is no object gives an empty name, so the header can still be drawn.
std::string displayName(const nlohmann::json& member) {
    if (!member.is_object()) return "";
    auto facebook = member.find("facebookid");
    bool signedUpHere = facebook != member.end() && *facebook == "";
    return textOf(member, signedUpHere ? "username" : "name");
}

// Uses the arranger's own share of the width, so what is centred here sits in the middle of the
// uncovered part.
double Homepage::menuWidth() { return rt().stage().contentWidth() * Arranger::kMenuShare; }

void Homepage::buildHeader() {
    double statusBar = rt().system().info().statusBarHeight;
    const auto& member = myapp.MemberInfo;
    m_header = engine::Group::create();
    m_side->insert(m_header);

    double avatarY = statusBar + kAvatarCentre;
    auto avatar = createAvatar(member.is_object() ? textOf(member, "pict") : "", myapp.avatar,
                               menuWidth() / 2, avatarY, 2);
    avatar->setScale(kAvatarScale, kAvatarScale);
    m_header->insert(avatar);

    double nameY = avatarY + kNameBelowAvatar;
    auto name = newText(displayName(member), myapp.newFontBold, 18, {1, 1, 1, 1});
    name->setPosition(menuWidth() / 2, nameY);
    m_header->insert(name);

    // The registry names do not follow the keys: mywallet.cash takes "my-credit" and
    // mywallet.credit takes "my-bonus". Go by the key and the icon when changing a column.
    const FigureColumn columns[] = {
        {"assets/icon-cash.png", "creditH", &mywallet.cash, "my-credit"},
        {"assets/icon-bonus.png", "bonusH", &mywallet.credit, "my-bonus"},
        {"assets/icon-point.png", "pointH", &mywallet.point, "my-point"},
    };
    // With a status bar of 20 the picture's centre is at 70, the name at 130 and the icons at 158,
    // above the header's foot at 220.
    double iconY = nameY + kIconsBelowName;
    // The columns stand at a quarter, half and three quarters of the menu's width: 60, 120 and 180
    // for a menu of 240.
    for (int i = 0; i < 3; ++i) {
        const auto& column = columns[i];
        (*column.registry)[column.key] = addFigure(*m_header, column, menuWidth() * 0.25 * (i + 1), iconY);
    }
    mywallet.updateAll();
}

void Homepage::rebuildHeader() {
    // Without this the new header would be drawn over the old one, as buildHeader() only adds to
    // m_side.
    if (m_header) m_header->removeSelf();
    buildHeader();
    myapp.reloadHome = false;
}

}  // namespace app
