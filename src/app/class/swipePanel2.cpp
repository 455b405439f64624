// The swipe panel: faces, subscriptions, page positions and the drag rule.
#include "class/swipePanel2.h"

#include "class/connector.h"
#include "class/face_machine.h"
#include "class/machine_record.h"
#include "class/myapp.h"
#include "class/washface2.h"
#include "engine/group.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/touch.h"
#include "lib_runtime.h"

namespace app {

namespace {
// Keeps one face group per page in `m_pages`, with its running slide at the same index in
// `m_moves`, while `m_page` counts from 1. `create` fills both and puts a touch layer over the
// faces. `onTouch` moves the current page and its neighbours with the finger, and on release turns
// one page or slides them back. At rest the current page is at `m_offset`, the one before it a
// width to the left and the one after it two widths to the right.
constexpr double kDragToTurn = 40;
constexpr int64_t kMoveMs = 400;
constexpr double kLayerAlpha = 0.01;  // nearly transparent, so it is drawn and takes touches
}  // namespace

swipePanel2::~swipePanel2() {
    for (auto& move : m_moves) move.cancel();
}

double swipePanel2::width() const { return rt().stage().contentWidth(); }

// Call it on an object held by a `shared_ptr`; otherwise `shared_from_this` throws. Records that
// are not objects are skipped, so page numbers count faces, not records. A face without a channel
// still gets its page but no subscription.
std::shared_ptr<engine::Group> swipePanel2::create(double x, double y, const nlohmann::json& records) {
    auto& runtime = rt();
    m_offset = x;
    auto panel = engine::Group::create();
    panel->setPosition(0, y);
    if (records.is_array()) {
        for (const auto& record : records) {
            if (!record.is_object()) continue;
            auto face = std::make_shared<washface2>();
            auto made = face->create(x, 0, record);
            made.group->setAlpha(0);
            panel->insert(made.group);
            m_faces.push_back(face);
            m_pages.push_back(made.group);
            const auto channel = channelName(record);
            if (!channel) continue;
            connector().addChannel(*channel, made.handler);
            auto id = record.find("asset_id");
            if (id != record.end()) myapp.connector[shownValue(*id)] = *channel;
        }
    }
    // One slot per page, so that `slide` and `follow` can index it with the page number less one.
    m_moves.resize(m_pages.size());
    if (!m_pages.empty()) {
        m_page = 1;
        // With `x` 0 and a width of 360 the first page is at 0 and all the others wait at 720,
        // transparent until they are first turned to.
        for (size_t i = 0; i < m_pages.size(); ++i) m_pages[i]->setX(i == 0 ? x : x + 2 * width());
        fadeIn(1);
    }
    const double h = runtime.stage().contentHeight();
    auto layer = engine::RectShape::create(width() / 2, h / 2, width(), h);
    layer->setAlpha(kLayerAlpha);
    layer->setTestName("swipe-layer");
    m_layer = layer;
    // The panel's group owns the panel through its touch layer: it lives as long as it shows.
    layer->setTouchListener(
        [self = shared_from_this()](const engine::TouchEvent& e) { return self->onTouch(e); });
    panel->insert(layer);
    return panel;
}

bool swipePanel2::onTouch(const engine::TouchEvent& e) {
    if (m_pages.empty()) return false;
    switch (e.phase) {
        case engine::TouchPhase::Began:
            // The focus taken here is given back in both `Ended` and `Cancelled`.
            rt().touches().setFocus(m_layer.lock(), e.id);
            m_lastX = e.pos.x;
            return true;
        case engine::TouchPhase::Moved:
            // Passes the step since the last event, not the whole drag, because `follow` adds it
            // to the current position.
            follow(e.pos.x - m_lastX);
            m_lastX = e.pos.x;
            return true;
        case engine::TouchPhase::Ended: {
            rt().touches().setFocus(nullptr, e.id);
            // The whole distance from the touch's start decides. On page 1 of 3 a drag of -41
            // turns to page 2, while -40 slides back; on the last page any drag to the left slides
            // back.
            const double drag = e.pos.x - e.start.x;
            const int last = static_cast<int>(m_pages.size());
            if (drag < -kDragToTurn && m_page < last) nextPage();
            else if (drag > kDragToTurn && m_page > 1) previousPage();
            else if (drag != 0) snapBack();
            return true;
        }
        case engine::TouchPhase::Cancelled:
            rt().touches().setFocus(nullptr, e.id);
            snapBack();
            return true;
    }
    return false;
}

// A slide still running is cancelled first, or it would go on setting the x that the finger now
// controls. Neighbours beyond either end are skipped.
void swipePanel2::follow(double dx) {
    for (int page : {m_page - 1, m_page, m_page + 1}) {
        if (page < 1 || page > static_cast<int>(m_pages.size())) continue;
        m_moves[page - 1].cancel();
        auto& group = m_pages[page - 1];
        group->setX(group->x() + dx);
    }
}

// Page numbers out of range are ignored, so callers can name a neighbour without checking that it
// exists. The earlier slide is cancelled so that only one drives the page.
void swipePanel2::slide(int page, double x) {
    if (page < 1 || page > static_cast<int>(m_pages.size())) return;
    m_moves[page - 1].cancel();
    m_moves[page - 1] = rt().transitions().to(m_pages[page - 1],
                                              {.x = x, .time = kMoveMs, .easing = engine::easing::outExpo});
}

// Unlike `slide` it does not check the range, so the page must exist.
void swipePanel2::fadeIn(int page) {
    rt().transitions().to(m_pages[page - 1], {.alpha = 1.0, .time = kMoveMs});
}

// Needs a following page, which `onTouch` checks. With offset 0 and width 360, going from page 2
// to 3 puts page 1 at -360, slides page 2 to -360 and brings page 3 to 0. `m_page` changes after
// the slides, as they count from the old page.
void swipePanel2::nextPage() {
    // The page two before the new one followed the finger off screen: it waits one width left.
    if (m_page > 1) m_pages[m_page - 2]->setX(m_offset - width());
    slide(m_page, m_offset - width());
    slide(m_page + 1, m_offset);
    ++m_page;
    fadeIn(m_page);
}

// The mirror of `nextPage`; needs a page before the current one. As the vector counts from 0,
// `m_pages[m_page]` is the page after the current one, and it is put back at its waiting place.
void swipePanel2::previousPage() {
    if (m_page < static_cast<int>(m_pages.size())) m_pages[m_page]->setX(m_offset + 2 * width());
    slide(m_page, m_offset + 2 * width());
    slide(m_page - 1, m_offset);
    --m_page;
    fadeIn(m_page);
}

void swipePanel2::snapBack() {
    slide(m_page, m_offset);
    slide(m_page - 1, m_offset - width());
    slide(m_page + 1, m_offset + 2 * width());
}

}  // namespace app
