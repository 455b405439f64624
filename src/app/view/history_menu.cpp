// The account history: the bar, the balance header, the list and its empty-state block, the
// member read and the history load.
#include "view/history_menu.h"

#include "class/list_records.h"
#include "class/member_fields.h"
#include "class/myapp.h"
#include "class/ui.h"
#include "class/ui_text.h"
#include "engine/image.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/widgets/table_view.h"
#include "lib_api.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_format.h"
#include "lib_util_record.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// Shows the member's balance above a table of account records and fills both from the back-end. On
// show, build() lays out the screen with the balance from the record at hand, then readMember()
// and loadHistory() send separate requests whose answers may come in either order. build() has to
// run first, since the answers write to the text, the empty-state block and the list it creates. A
// pull on the table, judged by m_pull, runs loadHistory() again.
constexpr double kHeaderHeight = 100;
constexpr double kRowHeight = 110;
constexpr double kEmptyIconSize = 64;

// Acts only when the touch ends inside the button, so sliding the finger off it gives up the
// press.
void backHome(const engine::ButtonEvent& e) {
    if (e.phase != engine::TouchPhase::Ended || !e.inside) return;
    rt().scenes().gotoScene("homepage", {.effect = engine::SceneEffect::SlideRight, .time = 400});
}

// Gives 0 for a wallet that is no object, an absent field or a value numberValue() cannot read, so
// the sum in balanceLine() can still be formed.
double walletFigure(const nlohmann::json& wallet, const char* name) {
    auto value = wallet.is_object() ? wallet.find(name) : wallet.end();
    if (!wallet.is_object() || value == wallet.end()) return 0;
    return numberValue(*value).value_or(0);
}

}  // namespace

// The two figures are added before formatting: credit 120 and bonus 30 give 150, shown as
// "฿150.00". A record without a wallet counts as 0 for both.
std::string balanceLine(const nlohmann::json& member) {
    auto wallet = member.is_object() && member.contains("wallet") ? member["wallet"] : nlohmann::json();
    return "฿" + numberText(walletFigure(wallet, "credit") + walletFigure(wallet, "bonus")) + ".00";
}

void HistoryMenu::show(const engine::SceneEvent& event) {
    // Acting in the Will phase alone has the screen ready before it comes into view and keeps the
    // requests from being sent twice.
    if (event.phase != engine::ScenePhase::Will) return;
    build();
    readMember();
    loadHistory();
}

void HistoryMenu::hide(const engine::SceneEvent& event) {
    // Waits until the screen is off, so it stays whole while it leaves. The requests are cancelled
    // before the objects their answers would write to are dropped.
    if (event.phase != engine::ScenePhase::Did) return;
    m_requests.cancelAll();
    view()->removeAll();
    m_balance.reset();
    m_empty.reset();
    m_list.reset();
}

void HistoryMenu::build() {
    auto& runtime = rt();
    auto& v = *view();
    v.removeAll();
    double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();

    auto ground = engine::RectShape::create(w / 2, h / 2, w, h);
    ground->setFillColor(myapp.grey2);
    v.insert(ground);

    BarButton back{
        .id = "back", .onEvent = backHome, .defaultFile = "assets/arrow-back.png", .width = 25, .height = 25};
    auto bar = ui.newNavigationBar({.title = dict("history"), .leftButton = back});
    double top = ui.barHeight() + runtime.system().info().statusBarHeight;

    auto header = engine::Image::create(runtime.assets(), "assets/wallet-bg4.png", engine::Folder::Resource,
                                        w, kHeaderHeight);
    header->setAnchor(0, 0);
    header->setPosition(0, top);
    v.insert(header);
    auto label = newText(dict("yourbalance"), myapp.mainFontBold, 16, {1, 1, 1, 1});
    label->setPosition(w / 2, top + kHeaderHeight * 0.3);
    v.insert(label);
    m_balance = newText(balanceLine(myapp.MemberInfo), myapp.numFont2, 32, {1, 1, 1, 1});
    m_balance->setPosition(w / 2, top + kHeaderHeight * 0.64);
    m_balance->setTestName("balance");
    v.insert(m_balance);

    // The empty-state block, in the middle of the screen, hidden until a load fails.
    auto empty = engine::Group::create();
    auto icon = engine::Image::create(runtime.assets(), "assets/document-icon.png", engine::Folder::Resource,
                                      kEmptyIconSize, kEmptyIconSize);
    // Positions in the block count from its own origin. The icon is placed by its centre, so at 64
    // units high it spans -64 to 0, and the word sits 18 below the origin.
    icon->setPosition(0, -kEmptyIconSize / 2);
    empty->insert(icon);
    auto word = newText(dict("no_record_found"), myapp.mainFontBold, 16, {0, 0, 0, 0.4f});
    word->setPosition(0, 18);
    empty->insert(word);
    empty->setPosition(w / 2, h / 2);
    empty->setVisible(false);
    m_empty = empty;

    // The list takes what is left under the header. With a bar of 50 and a status bar of 20, `top`
    // is 70 and the list starts at 170; on a stage 570 high it gets 400.
    double listTop = top + kHeaderHeight;
    engine::TableViewOptions o;
    o.width = w;
    o.height = h - listTop;
    o.rowHeight = kRowHeight;
    o.hideBackground = true;
    o.rowColor = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    o.lineColor = myapp.grey2;
    o.onRowRender = renderHistoryRow;
    // The scene owns the list and the list owns this listener, so a strong capture would close a
    // circle of ownership.
    o.listener = [weak = engine::weakSelf(this)](const engine::TableViewEvent& e) {
        auto self = weak.lock();
        if (self && self->m_list && self->m_pull.onEvent(e, *self->m_list)) self->loadHistory();
    };
    m_list = engine::TableView::create(runtime, std::move(o));
    m_list->setAnchor(0, 0);
    m_list->setPosition(0, listTop);
    v.insert(m_list);
    // Later inserts lie on top: the block has to follow the list, whose white rows would cover it,
    // and the bar comes last, above everything.
    v.insert(empty);
    v.insert(bar);
}

void HistoryMenu::readMember() {
    m_requests.add(api::getMemberInfo(memberReadParams("member_id"),
                                      [weak = engine::weakSelf(this)](const json& answer) {
                                          auto self = weak.lock();
                                          const json* member = successRecord(answer);
                                          if (!self || !member) return;  // the first figure stays
                                          // This record is shared: the side menu and the next
                                          // build() read it too, so the fresh balance reaches more
                                          // than this screen.
                                          myapp.MemberInfo = *member;
                                          if (self->m_balance) self->m_balance->setText(balanceLine(*member));
                                      }));
}

void HistoryMenu::loadHistory() {
    rt().natives().setActivityIndicator(true);
    m_requests.add(api::accHistory(memberIdAndType(), [weak = engine::weakSelf(this)](const json& answer) {
        // Turned off before the checks, so a failed answer, or one that finds the screen gone,
        // does not leave the indicator running.
        rt().natives().setActivityIndicator(false);
        auto self = weak.lock();
        if (!self || !self->m_list) return;
        if (!hasStatus(answer, "success")) {
            self->m_empty->setVisible(true);  // the rows shown stay
            return;
        }
        self->m_empty->setVisible(false);
        showRecords(*self->m_list, answer);
    }));
}

}  // namespace app
