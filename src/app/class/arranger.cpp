// The page arranger: which page class each menu item opens, the bar title of each page, and the
// page switch with its slide and fade.
#include "class/arranger.h"

#include "class/aui.h"
#include "class/dashboard2.h"
#include "class/message.h"
#include "class/passwordmain.h"
#include "class/profile.h"
#include "engine/console.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_runtime.h"

namespace app {

namespace {

constexpr int64_t kSlideMs = 300;
constexpr int64_t kFadeMs = 300;
constexpr double kIconWidth = 21;
constexpr double kIconAspect = 0.873015873015873;
constexpr double kIconLeft = 12;
constexpr double kShadowWidth = 35;

// The members of type 6 and the managers have no page of their own yet: they use the dashboard.
std::string pageKey(const std::string& name) {
    // Pages are stored under this key, so "agent", "manager" and "dashboard" share one built page.
    return name == "agent" || name == "manager" ? "dashboard" : name;
}

// A new page class needs its line here; for an unknown key gotoPage gets nullptr and leaves the
// view alone.
std::shared_ptr<ArrangerPage> newPage(const std::string& key) {
    if (key == "dashboard") return std::make_shared<Dashboard2>();
    if (key == "password") return std::make_shared<PasswordMain>();
    if (key == "message") return std::make_shared<Message>();
    if (key == "profile") return std::make_shared<Profile>();
    return nullptr;
}

// "Home" makes the home bar show the logo.
std::string barTitle(const std::string& key) {
    if (key == "dashboard") return "Home";
    if (key == "password") return dict("change_password");
    return dict(key);
}

double screenWidth() { return rt().stage().contentWidth(); }

}  // namespace

Arranger::Arranger(std::function<void()> rebuildHeader) : m_rebuildHeader(std::move(rebuildHeader)) {}

// The arranger must already be held by a shared_ptr, because the menu icon's listener uses
// weak_from_this(). m_layer and m_top are set before gotoPage("dashboard"), which does nothing
// without a layer and builds the page at m_top.
std::shared_ptr<engine::Group> Arranger::create() {
    auto& runtime = rt();
    m_layer = engine::Group::create();
    myapp.showMenu = false;  // the layer starts in place, whatever an earlier home screen left

    // Half of it lies left of the layer, over the menu once the layer is slid aside; the bar and
    // the pages cover the other half.
    double h = runtime.stage().contentHeight();
    auto shadow = engine::Image::create(runtime.assets(), "assets/shadow.png", engine::Folder::Resource,
                                        kShadowWidth, h);
    shadow->setPosition(0, h / 2);
    m_layer->insert(shadow);

    auto bar = aui.newNavigationBar({.title = "", .font = myapp.newFontBold, .fontSize = 16});
    m_layer->insert(bar);
    double statusBar = runtime.system().info().statusBarHeight;
    m_top = aui.barHeight() + statusBar;
    addMenuIcon(statusBar, aui.barHeight());

    gotoPage("dashboard");
    return m_layer;
}

void Arranger::addMenuIcon(double statusBar, double barHeight) {
    auto& runtime = rt();
    double y = statusBar + barHeight / 2;
    auto icon = engine::Image::create(runtime.assets(), "assets/icon-menu.png", engine::Folder::Resource,
                                      kIconWidth, kIconWidth * kIconAspect);
    icon->setPosition(kIconLeft + kIconWidth / 2, y);
    icon->setTestName("menu");
    m_layer->insert(icon);

    // Twice the icon's width and the full height of the bar, so it is easier to hit: it spans x
    // from 1.5 to 43.5, while the icon spans 12 to 33.
    auto hitArea = engine::RectShape::create(kIconLeft + kIconWidth / 2, y, kIconWidth * 2, barHeight);
    // Not drawn, yet still touchable thanks to the next line.
    hitArea->setVisible(false);
    hitArea->setHitTestable(true);
    // The layer owns this listener and the arranger owns the layer, so a strong pointer here would
    // keep both alive for good.
    hitArea->setTapListener([weak = weak_from_this()](const engine::TapEvent& e) {
        auto self = weak.lock();
        // Other tap counts are swallowed, so the second tap of a double tap does not close the
        // menu that the first one opened.
        if (!self || e.numTaps != 1) return true;  // a single tap only
        rt().natives().setKeyboardFocus(nullptr);
        self->accessMenu();
        return true;
    });
    m_layer->insert(hitArea);
}

void Arranger::accessMenu() {
    if (!m_layer) return;
    if (myapp.showMenu) {
        slideTo(0);
        myapp.showMenu = false;
        return;
    }
    // On a screen 320 wide the layer moves to x = 240 and its leftmost 80 units stay in view.
    slideTo(screenWidth() * kMenuShare);
    myapp.showMenu = true;
    if (myapp.reloadHome && m_rebuildHeader) {
        // The local copy keeps the function alive during the call, even if the call destroys this
        // arranger.
        auto rebuild = m_rebuildHeader;
        rebuild();
    }
}

void Arranger::slideTo(double x) {
    m_slide.cancel();
    std::function<void()> covered;
    if (x > 0) {
        if (auto menu = m_menu.lock()) menu->setVisible(true);
    } else {
        covered = [menu = m_menu] {
            if (auto shown = menu.lock()) shown->setVisible(false);
        };
    }
    m_slide = rt().transitions().to(m_layer, {.x = x, .time = kSlideMs, .onComplete = std::move(covered)});
}

void Arranger::moveAllOut() {
    // Pages out of view are parked past the right edge, at x = 640 on a screen 320 wide, and keep
    // their state; nothing is destroyed.
    for (auto& [key, built] : m_pages) built.group->setX(2 * screenWidth());
}

void Arranger::gotoPage(const std::string& name) {
    if (!m_layer) return;
    // This runs before the name is looked up, so even a name without a page closes the menu.
    slideTo(0);
    myapp.showMenu = false;

    std::string key = pageKey(name);
    auto found = m_pages.find(key);
    if (found == m_pages.end()) {
        auto page = newPage(key);
        if (!page) {
            console().print("Arranger: no page \"" + name + "\" to show; the current page stays");
            return;
        }
        // Called only after the new page exists, so an unknown name leaves the current page in
        // place. The new page is not in m_pages yet and is not moved.
        moveAllOut();
        auto group = page->create(0, m_top);
        m_layer->insert(group);
        m_pages[key] = {page, group};
        if (auto dashboard = std::dynamic_pointer_cast<DashboardPage>(page); dashboard && key == "dashboard")
            myapp.Dashboard = dashboard;
    } else {
        // These are copies of the shared pointers, so page and group stay alive through the calls
        // below.
        auto [page, group] = found->second;
        // Choosing the page already in view skips the move and the fade and only calls
        // reselected(). A page coming back is put at x = 0 and faded in from alpha 0.
        if (key != m_current) {
            moveAllOut();
            group->setX(0);
            group->setAlpha(0);
            rt().transitions().to(group, {.alpha = 1.0, .time = kFadeMs});
        }
        page->reselected();
    }
    aui.setTitle(barTitle(key));
    m_current = key;
}

void Arranger::forceReload(const std::string& name, std::optional<int> mode) {
    // The name is used as it is, without pageKey(), so "agent" finds nothing here even when the
    // dashboard is built.
    auto found = m_pages.find(name);
    if (found == m_pages.end()) return;
    auto page = found->second.page;
    page->forceReload(mode);
}

// Afterwards gotoPage and accessMenu return at once, since both test m_layer, until create()
// builds a new layer.
void Arranger::destroyAll() {
    if (m_layer) m_layer->removeSelf();
    m_layer.reset();
    m_pages.clear();
    m_current.clear();
    myapp.Dashboard.reset();
}

}  // namespace app
