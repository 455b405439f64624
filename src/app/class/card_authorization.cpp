// The authorization popup's veil, panel, web view and close picture, and its two endings.
#include "class/card_authorization.h"

#include "engine/group.h"
#include "engine/image.h"
#include "engine/natives.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/stage.h"
#include "engine/transitions.h"
#include "engine/web_view.h"
#include "lib_runtime.h"

namespace app {

namespace {

constexpr int64_t kWaitAfterReturnMs = 1000;
constexpr int64_t kFadeMs = 200;
constexpr double kCloseSize = 30;

}  // namespace

std::shared_ptr<CardAuthorization> CardAuthorization::open(const std::string& link,
                                                           const std::string& postback, Done done) {
    // The object needs its shared_ptr before build runs: build hands out weak_from_this(), which
    // would be empty inside the constructor.
    std::shared_ptr<CardAuthorization> popup(new CardAuthorization(postback, std::move(done)));
    popup->build(link);
    return popup;
}

// Dropping the last reference takes the popup off the screen without calling m_done. close leaves
// m_group set, so dropping the popup during the fade removes the group at once.
CardAuthorization::~CardAuthorization() {
    m_wait.cancel();
    if (m_group) m_group->removeSelf();
}

void CardAuthorization::build(const std::string& link) {
    auto& runtime = rt();
    const double W = runtime.stage().contentWidth(), H = runtime.stage().contentHeight();
    m_group = engine::Group::create();

    auto veil = engine::RectShape::create(W / 2, H / 2, W, H);
    veil->setFillColor({0, 0, 0, 0.8f});
    veil->setModalBackdrop(true);
    veil->setTouchListener([](const engine::TouchEvent&) { return true; });
    veil->setTapListener([](const engine::TapEvent&) { return true; });
    m_group->insert(veil);

    const double panelW = W * 0.9, panelH = H * 0.8;
    auto panel = engine::RoundedRect::create(W / 2, H / 2, panelW, panelH, 10);
    panel->setFillColor({1, 1, 1, 1});
    m_group->insert(panel);

    m_web = engine::WebView::create(panelW * 0.9, panelH * 0.9);
    m_web->setPosition(W / 2, H / 2);
    // The popup owns the web view and the web view holds this listener, so a strong pointer here
    // would keep both alive for good.
    m_web->setListener([weak = weak_from_this()](const engine::WebEvent& e) {
        if (auto self = weak.lock()) self->onPage(e);
    });
    m_group->insert(m_web);

    auto closeButton = engine::Image::create(runtime.assets(), "assets/Cancel.png", engine::Folder::Resource,
                                             kCloseSize, kCloseSize);
    // The centre lies 30 / 4 = 7.5 inside the panel's top right corner. Half the picture is 15, so
    // it sticks out 7.5 beyond both edges.
    closeButton->setPosition(W / 2 + panelW / 2 - kCloseSize / 4, H / 2 - panelH / 2 + kCloseSize / 4);
    closeButton->setTestName("authorization-close");
    closeButton->setTouchListener([weak = weak_from_this()](const engine::TouchEvent& e) {
        auto self = weak.lock();
        // After the return address the payment stands: the wait runs out as a success.
        if (e.phase == engine::TouchPhase::Ended && self && !self->m_returned) self->close(false);
        return true;
    });
    m_group->insert(closeButton);

    runtime.stage().overlay()->insert(m_group);
    // The request comes last, once the listener is set, so that onPage can hear of this first
    // load.
    m_web->request(link);
}

void CardAuthorization::onPage(const engine::WebEvent& event) {
    // Once the return address has loaded, later events count for nothing: a second load cannot
    // start a second wait, and an error during the wait shows no alert.
    if (m_returned || m_ended) return;
    switch (event.type) {
        case engine::WebEventType::Error:
            // An error does not end the popup; it stays open until the close picture is touched.
            rt().natives().showAlert("Error!", event.errorMessage, {"OK"});
            return;
        case engine::WebEventType::Loaded:
            // The whole address has to be equal; an added query or a trailing slash makes it
            // another page.
            if (m_postback.empty() || event.url != m_postback) return;
            m_returned = true;
            m_wait =
                rt().timers().performWithDelay(kWaitAfterReturnMs, [weak = weak_from_this()](const auto&) {
                    if (auto self = weak.lock()) self->close(true);
                });
            return;
        case engine::WebEventType::UrlChanged:
            return;
    }
}

void CardAuthorization::close(bool success) {
    if (m_ended) return;
    m_ended = true;
    m_wait.cancel();
    if (m_web) m_web->stop();
    // The fade's callbacks hold the group and not the popup, so they can still run when the popup
    // is gone. Both remove the group, so a cancelled fade leaves no veil behind.
    auto group = m_group;
    rt().transitions().to(group, {.alpha = 0.0,
                                  .time = kFadeMs,
                                  .onComplete = [group] { group->removeSelf(); },
                                  .onCancel = [group] { group->removeSelf(); }});
    auto done = m_done;
    m_web.reset();
    // The callback runs last, with m_ended set and the web view released, so it may drop this
    // popup or open another one.
    if (done) done(success);
}

}  // namespace app
