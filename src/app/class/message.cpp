// The messages page: the list, loading it, pull to refresh and opening a message.
#include "class/message.h"

#include "class/list_records.h"
#include "class/member_fields.h"
#include "class/myapp.h"
#include "class/page_ground.h"
#include "engine/group.h"
#include "engine/runtime.h"
#include "engine/widgets/table_view.h"
#include "lib_api.h"
#include "lib_runtime.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// Builds the messages page and keeps its rows fresh. create sets up the table and starts the first
// reloadData; a pull that m_pull recognises in the table's events starts another. The answer comes
// later and passes through showRecords into rows, which renderMessageRow draws and openMessage
// opens with their own params. A shared_ptr must already own the page when create runs, because
// the callbacks reach it through weak_from_this.
constexpr double kRowHeight = 75;
constexpr engine::Color kGround{0xF3 / 255.f, 0xF3 / 255.f, 0xF3 / 255.f, 1};

void openMessage(const engine::RowTouchEvent& e) {
    if (e.phase != engine::RowTouchPhase::Release) return;
    rt().scenes().gotoScene(
        "message_detail", {.effect = engine::SceneEffect::SlideLeft, .time = 400, .params = e.row->params()});
}

}  // namespace

std::shared_ptr<engine::Group> Message::create(double left, double top) {
    auto& runtime = rt();
    double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
    auto page = engine::Group::create();
    page->setPosition(left, top);
    addPageGround(*page, w, h - top, kGround);

    engine::TableViewOptions o;
    o.width = w;
    o.height = h - top;
    o.rowHeight = kRowHeight;
    o.hideBackground = true;
    o.rowColor = {{1, 1, 1, 0}, {1, 1, 1, 0.6f}};
    o.lineColor = {0, 0, 0, 0.08f};
    o.onRowRender = renderMessageRow;
    o.onRowTouch = openMessage;
    // The page owns the table and the table this listener, so a strong pointer would keep the page
    // alive in a circle.
    o.listener = [weak = weak_from_this()](const engine::TableViewEvent& e) {
        auto self = weak.lock();
        if (self && self->m_pull.onEvent(e, *self->m_list)) self->reloadData();
    };
    m_list = engine::TableView::create(runtime, std::move(o));
    m_list->setAnchor(0, 0);
    page->insert(m_list);
    reloadData();
    return page;
}

void Message::reloadData() {
    rt().natives().setActivityIndicator(true);
    m_requests.add(api::messageList(memberIdAndType(), [weak = weak_from_this()](const json& answer) {
        // Switched off before the tests below, so a failed answer or a page that has gone does not
        // leave the indicator running.
        rt().natives().setActivityIndicator(false);
        auto self = weak.lock();
        if (!self || !hasStatus(answer, "success")) return;  // the rows shown stay
        showRecords(*self->m_list, answer);
    }));
}

}  // namespace app
