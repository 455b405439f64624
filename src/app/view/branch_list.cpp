// The branch finder: its bar with the QR button, the list of branches, the confirm bar, and the
// two ways of bookmarking.
#include "view/branch_list.h"

#include "class/member_fields.h"
#include "class/myapp.h"
#include "class/ui.h"
#include "class/ui_text.h"
#include "engine/console.h"
#include "engine/image.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/widgets/table_view.h"
#include "lib_api.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_scanner.h"
#include "touch_end.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// Lists branches, lets the member tick some or scan a code, and sends the choice to the back end.
// The answer to loadBranches fills m_rows and adds a table row for each record kept, carrying its
// index into m_rows. Drawing, ticking and confirming go through m_rows, so records and table rows
// must be cleared and filled together. Either way of bookmarking ends, on success, at the home
// page with a request to reload. Callbacks that need the scene hold it weakly, since they may run
// after it has gone.
constexpr double kListGap = 11;
constexpr double kRowHeight = 50;
constexpr double kConfirmHeight = 45;
constexpr double kQrSize = 25;
constexpr double kBarSide = 15;
constexpr int64_t kChangeMs = 400;

void goHome(engine::SceneEffect effect, nlohmann::json params = nullptr) {
    rt().scenes().gotoScene("homepage", {.effect = effect, .time = kChangeMs, .params = std::move(params)});
}

// Needs no scene, so a plain function serves as the button's handler; touch phases other than
// Ended do nothing.
void backHome(const engine::ButtonEvent& e) {
    if (e.phase == engine::TouchPhase::Ended) goHome(engine::SceneEffect::SlideRight);
}

// `lat` and `long` of the member's position (left out when the app has none) and `mem_id`.
nlohmann::json branchListParams() {
    const auto& here = myapp.location;
    nlohmann::json params = {{"mem_id", memberIdAndType()["mem_id"]}};
    // Each coordinate is tested on its own; an unknown one is set to JSON null here.
    params["lat"] = here.lat ? nlohmann::json(*here.lat) : nlohmann::json();
    params["long"] = here.lon ? nlohmann::json(*here.lon) : nlohmann::json();
    return params;
}

}  // namespace

// Rows must be objects whose `checked`, if present, is a boolean, as loadBranches makes them.
// Ticked 7, unticked 8 and ticked "9" give "7,9". A ticked row without a usable id is skipped, so
// the result can be empty even though something is ticked.
std::string tickedBranchIds(const std::vector<nlohmann::json>& rows) {
    std::string ids;
    for (const auto& row : rows) {
        if (!row.value("checked", false)) continue;
        auto id = row.find("pn_partner_branch_id");
        if (id == row.end()) continue;
        // dump writes a number as bare digits, so 12 and "12" give the same text; other types give
        // none.
        std::string text = id->is_string() ? id->get<std::string>() : id->is_number() ? id->dump() : "";
        if (text.empty()) continue;
        ids += (ids.empty() ? "" : ",") + text;
    }
    return ids;
}

// build comes first because the answer to loadBranches is dropped when there is no m_list to fill.
void BranchList::show(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    build();
    m_rows.clear();
    loadBranches();
}

// Waits for the Did phase, so the screen keeps its contents while it slides away.
void BranchList::hide(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Did) return;
    // Cancelled requests never call back, so no late answer can change the scene once the member
    // has left.
    m_requests.cancelAll();
    view()->removeAll();
    m_list.reset();
    m_rows.clear();
}

// Objects inserted later lie over earlier ones, so the order of the inserts matters: ground, body,
// list, then the bar, which covers rows that scroll beneath it.
void BranchList::build() {
    auto& runtime = rt();
    auto& v = *view();
    v.removeAll();
    double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();

    auto ground = engine::RectShape::create(w / 2, h / 2, w, h);
    ground->setFillColor({1, 1, 1, 0.9f});
    v.insert(ground);

    BarButton back{
        .id = "back", .onEvent = backHome, .defaultFile = "assets/arrow-back.png", .width = 25, .height = 25};
    auto bar = ui.newNavigationBar({.title = dict("addwashlist"), .leftButton = back});
    double statusBar = runtime.system().info().statusBarHeight;
    double top = ui.barHeight() + statusBar;

    auto body =
        engine::Image::create(runtime.assets(), "assets/body.png", engine::Folder::Resource, w, h - top);
    body->setAnchor(0, 0);
    body->setPosition(0, top);
    v.insert(body);

    engine::TableViewOptions o;
    o.width = w;
    // Fills the space down to the confirm bar. With h 480 and top 64 the height is 360, so the
    // list runs from 75 to 435, where the bar of 45 begins.
    o.height = h - top - kListGap - kConfirmHeight;
    o.rowHeight = kRowHeight;
    o.hideBackground = true;
    o.rowColor = {{1, 1, 1, 0}, {1, 1, 1, 0}};
    o.lineColor = {0, 0, 0, 0.08f};
    // The scene owns the table and the table owns this callback; a strong reference here would
    // close a cycle and keep both alive.
    o.onRowRender = [weak = engine::weakSelf(this)](const engine::RowRenderEvent& e) {
        if (auto self = weak.lock()) self->renderRow(e);
    };
    o.listener = [weak = engine::weakSelf(this)](const engine::TableViewEvent& e) {
        auto self = weak.lock();
        if (self && self->m_list && self->m_pull.onEvent(e, *self->m_list)) {
            console().print("Reloading Table!");
            self->loadBranches();
        }
    };
    m_list = engine::TableView::create(runtime, std::move(o));
    m_list->setAnchor(0, 0);
    m_list->setPosition(0, top + kListGap);
    v.insert(m_list);
    v.insert(bar);

    // The QR button at the right end of the bar: the picture with its word under it.
    auto qr = engine::Group::create();
    auto qrPicture = engine::Image::create(runtime.assets(), "assets/add_by_qr.png", engine::Folder::Resource,
                                           kQrSize, kQrSize);
    qrPicture->setPosition(0, -6);
    qr->insert(qrPicture);
    auto qrWord = newText(dict("qrscan"), myapp.mainFontBold, 12, {1, 1, 1, 1});
    qrWord->setPosition(0, kQrSize / 2 + 2);
    qr->insert(qrWord);
    // The group is placed by its middle: at width 320 that is 292.5, so the picture of 25 ends 15
    // short of the edge.
    qr->setPosition(w - kBarSide - kQrSize / 2, statusBar + ui.barHeight() / 2);
    qr->setTestName("qrscan");
    v.insert(qr);
    onTouchEnded(qr, [weak = engine::weakSelf(this)] {
        if (auto self = weak.lock()) self->scanToBookmark();
    });

    auto confirmBar = engine::RectShape::create(w / 2, h - kConfirmHeight / 2, w, kConfirmHeight);
    confirmBar->setFillColor(myapp.themeColor);
    confirmBar->setTestName("confirm");
    v.insert(confirmBar);
    onTouchEnded(confirmBar, [weak = engine::weakSelf(this)] {
        if (auto self = weak.lock()) self->confirm();
    });
    v.insert(newText(dict("confirm"), myapp.newFontBold, 18, {1, 1, 1, 1}));
    // Positions the label just inserted, so nothing may be inserted between these two lines.
    v.children().back()->setPosition(w / 2, h - kConfirmHeight / 2);
}

void BranchList::loadBranches() {
    rt().natives().setActivityIndicator(true);
    m_requests.add(api::getBranch(branchListParams(), [weak = engine::weakSelf(this)](const json& answer) {
        // Comes before the checks, so a failed answer stops the indicator too.
        rt().natives().setActivityIndicator(false);
        auto self = weak.lock();
        if (!self || !self->m_list || !hasStatus(answer, "success")) return;  // the rows stay
        // Both lists are emptied before the records are read, so a successful answer without an
        // array leaves an empty list.
        self->m_list->deleteAllRows();
        self->m_rows.clear();
        auto records = answer.find("ResultValues");
        if (records == answer.end() || !records->is_array()) return;
        for (const auto& record : *records) {
            // Keeps non-objects out of m_rows, whose users look fields up by name.
            if (!record.is_object()) continue;
            auto row = record;
            row["checked"] = false;
            // Stored before its table row is inserted: renderRow draws nothing for an index past
            // the end of m_rows. Skipped records leave no gap, as the index is taken from the
            // size.
            self->m_rows.push_back(std::move(row));
            self->m_list->insertRow({.params = {{"row", self->m_rows.size() - 1}}});
        }
    }));
}

// The index comes from a drawn row, hence the range check. Reloading the table makes renderRow run
// again and read the changed flag.
void BranchList::flipTick(size_t index) {
    if (index >= m_rows.size() || !m_list) return;
    m_rows[index]["checked"] = !m_rows[index].value("checked", false);
    m_list->reloadData();
}

void BranchList::confirm() {
    std::string ids = tickedBranchIds(m_rows);
    if (ids.empty()) {
        rt().natives().showAlert(dict("warning"), dict("you_must_select_at_least_one_itme"), {dict("ok")});
        return;
    }
    json params = {{"mem_id", memberIdAndType()["mem_id"]}, {"branch_id", ids}};
    // Sent as null when the user record has no type.
    params["mem_type"] = myapp.userInfo.is_object() && myapp.userInfo.contains("mem_type")
                             ? myapp.userInfo["mem_type"]
                             : json();
    m_requests.add(api::addMywash(params, [](const json& answer) {
        if (!hasStatus(answer, "success")) return;  // the ticks stay as they were
        goHome(engine::SceneEffect::SlideDown, {{"reload", true}, {"page", "dashboard"}, {"addfunc", 1}});
    }));
}

// The scan is not kept in m_requests, so leaving the screen does not cancel it; the weak handle
// covers a scene that has gone.
void BranchList::scanToBookmark() {
    scanner().scan([weak = engine::weakSelf(this)](const std::optional<std::string>& text) {
        auto self = weak.lock();
        if (self && text) self->bookmarkByQr(*text);  // a closed scanner bookmarks nothing
    });
}

// The scanned text goes out unchanged as `asset_id`, beside the member's id and type; finding the
// branch is left to the back end.
void BranchList::bookmarkByQr(const std::string& scanned) {
    json params = memberIdAndType();
    params["asset_id"] = scanned;
    rt().natives().setActivityIndicator(true);
    m_requests.add(api::addMywashByQR(params, [](const json& answer) {
        rt().natives().setActivityIndicator(false);
        if (hasStatus(answer, "success")) {
            goHome(engine::SceneEffect::SlideDown, {{"reload", true}, {"page", "dashboard"}});
            return;
        }
        // A failure that carries no message ends without an alert.
        if (std::string message = messageOf(answer); !message.empty())
            rt().natives().showAlert(dict("sorry"), message, {dict("ok")});
    }));
}

}  // namespace app
