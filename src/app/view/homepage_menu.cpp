// The side menu's list: the items of each member type, the rows that act only while the menu is
// open, sign-out and the language switch.
#include "view/homepage.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "class/arranger.h"
#include "class/db.h"
#include "class/myapp.h"
#include "class/popup_mod.h"
#include "class/ui_text.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/widgets/table_view.h"
#include "lib_api.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "sign_out.h"

namespace app {

namespace {

// Fills the side menu's list for the member's type and carries out the item touched. menuItems()
// chooses the items, buildMenu() stores each one in a row's params, and renderRow() draws the row
// from them. A release hands the item's name to Homepage::choose(), which signs out, asks for the
// language or passes the name to the arranger as a page. The name ties these steps together, so a
// new item needs either a page of that name or a branch in choose().
constexpr double kRowHeight = 40;
constexpr double kListBottomGap = 17;
constexpr double kIconSize = 20;
constexpr double kIconCentre = 28;
constexpr double kTitleLeft = 48;
constexpr const char* kLanguageTitle = "Language / ภาษา";

// The member type as a whole number, also when the back-end sent it as text ("1").
std::optional<long> memberType(const json& member) {
    if (!member.is_object() || !member.contains("member_type")) return std::nullopt;
    const json& type = member["member_type"];
    if (type.is_number_integer()) return type.get<long>();
    if (!type.is_string()) return std::nullopt;
    const auto& text = type.get_ref<const std::string&>();
    long value = 0;
    // The whole text must be a number: "1" gives 1, while "1a", " 1" and empty text give no type,
    // and menuItems() then falls back to the manager list.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void renderRow(const engine::RowRenderEvent& e) {
    auto& group = *e.row->group();
    const json& item = e.row->params();
    double h = e.row->height();
    auto icon = engine::Image::create(rt().assets(), item.value("icon", ""), engine::Folder::Resource,
                                      kIconSize, kIconSize);
    icon->setPosition(kIconCentre, h / 2);
    group.insert(icon);
    auto title =
        newText(item.value("title", ""), myapp.newFontBold, 14, myapp.zelyellow, engine::TextAlign::Left);
    title->setAnchor(0, 0.5);
    title->setPosition(kTitleLeft, h / 2);
    title->setTestName("menu-" + item.value("name", ""));
    group.insert(title);
}

void dropBannerSlider() {
    // The link is weak because the slider may already be gone; the reset below clears it in either
    // case.
    if (auto slider = myapp.slider.lock()) slider->removeSelf();
    myapp.slider.reset();
}

void switchLanguage(const std::string& lang) {
    // The choice is stored and set before the request goes out, so the switch holds even if the
    // back-end cannot be reached.
    db().SET_DATA("lang", lang);
    myapp.lang = lang;
    // Goes out as null when the sign-in record is no object or has no `mem_id`.
    json mem_id = myapp.userInfo.is_object() ? myapp.userInfo.value("mem_id", json()) : json();
    api::inputLang({{"mem_id", mem_id}, {"lang", lang}}, [](const json&) {});  // the answer is not read
    rt().scenes().gotoScene("tempScene", {.effect = engine::SceneEffect::ZoomOutInFade, .time = 300});
    dropBannerSlider();
    if (auto scroll = myapp.dashScroll.lock()) scroll->removeSelf();
    myapp.dashScroll.reset();
}

void chooseLanguage() {
    PopupOptions options{.title = "FROTHLY",
                         .content = dict("select_lang"),
                         .align = engine::TextAlign::Center,
                         .btn = {dict("thai"), dict("english"), dict("cancel")}};
    pm.create(
        8,
        [](std::optional<int> choice) {
            // Choices count from 1 in the order of `btn`. The third button and an empty choice
            // both match neither test and end in the last branch.
            if (choice == 1) switchLanguage("th");
            else if (choice == 2) switchLanguage("en");
            else dropBannerSlider();  // the language and the page stay
        },
        options);
}

}  // namespace

// Type 1 gets dashboard, profile, message, language and logout, plus password after profile when
// `facebookid` is empty text. Type 6 and the rest get four items: agent or manager, then profile,
// language and logout. The agent item shares the dashboard's title, but its name leads to a
// different page.
std::vector<MenuItem> menuItems(const json& member) {
    auto type = memberType(member);
    std::vector<MenuItem> items;
    if (type == 1) {
        items.push_back({"dashboard", dict("dashboard"), "assets/sidemenu-home.png"});
    } else if (type == 6) {
        items.push_back({"agent", dict("dashboard"), "assets/sidemenu-home.png"});
    } else {
        items.push_back({"manager", dict("manager"), "assets/sidemenu-home.png"});
    }
    items.push_back({"profile", dict("profile"), "assets/sidemenu-user.png"});
    if (type == 1) {
        bool signedUpHere = member.is_object() && member.contains("facebookid") && member["facebookid"] == "";
        if (signedUpHere) items.push_back({"password", dict("change_password"), "assets/sidemenu-pass.png"});
        items.push_back({"message", dict("message"), "assets/sidemenu-mail.png"});
    }
    // The title is a fixed text in both languages, not a dict() entry, so it can be read whichever
    // language is set.
    items.push_back({"language", kLanguageTitle, "assets/sidemenu-Lang.png"});
    items.push_back({"logout", dict("logout"), "assets/sidemenu-signout.png"});
    return items;
}

void Homepage::buildMenu() {
    auto& runtime = rt();
    double h = runtime.stage().contentHeight();
    double top = runtime.system().info().statusBarHeight + kHeaderHeight;

    engine::TableViewOptions o;
    o.width = menuWidth();
    // With a status bar of 20, `top` is 220; a stage 480 high then leaves 480 - 17 - 220 = 243,
    // room for six rows of 40. On a very low stage max() keeps the height at one row instead of
    // letting it go negative.
    o.height = std::max(kRowHeight, h - kListBottomGap - top);
    o.rowHeight = kRowHeight;
    o.hideBackground = true;
    o.noLines = true;
    o.rowColor = {{0, 0, 0, 0}, {1, 1, 1, 0.1f}};
    o.onRowRender = renderRow;
    o.onRowTouch = [weak = engine::weakSelf(this)](const engine::RowTouchEvent& e) {
        auto self = weak.lock();
        // The list stays in place under the page layer when the menu is closed, so the open state
        // has to be checked at the moment of the touch.
        if (!self || e.phase != engine::RowTouchPhase::Release || !myapp.showMenu) return;
        self->choose(e.row->params().value("name", ""));
    };
    auto list = engine::TableView::create(runtime, std::move(o));
    list->setAnchor(0, 0);
    list->setPosition(0, top);
    m_side->insert(list);
    for (const auto& item : menuItems(myapp.MemberInfo))
        list->insertRow({.params = {{"name", item.name}, {"title", item.title}, {"icon", item.icon}}});

    auto version = newText(myapp.version, myapp.mainFont, 8, myapp.grey4, engine::TextAlign::Left);
    // Placed by its lower left corner, 8 units above the screen's foot, within the gap of 17 the
    // list leaves free.
    version->setAnchor(0, 1);
    version->setPosition(16, h - 8);
    m_side->insert(version);
}

void Homepage::choose(const std::string& item) {
    // These two names are not pages and must be caught before the arranger gets the rest. The
    // arranger is checked because destroy() clears it.
    if (item == "logout") signOut();
    else if (item == "language") chooseLanguage();
    else if (m_arranger) m_arranger->gotoPage(item);
}

}  // namespace app
