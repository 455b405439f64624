// The home screen's phases: the member read, building the two layers, the screen parameters.
#include "view/homepage.h"

#include "class/arranger.h"
#include "class/myapp.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "lib_api.h"
#include "lib_runtime.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// Builds the home screen only once the back-end has returned the member's record, and takes it
// apart when the scene goes. create() sends the read with fields signInField() takes from the
// sign-in record, an absent one going out as null; a good answer is stored in myapp.MemberInfo and
// leads to build(). Until build() has set m_ready, show() ignores its parameters. hide() drops a
// read still under way and, when no session token is left, has the scene removed.
json signInField(const char* name) {
    const auto& info = myapp.userInfo;
    if (!info.is_object()) return nullptr;
    auto found = info.find(name);
    return found == info.end() ? json() : *found;
}

}  // namespace

void Homepage::create(const engine::SceneEvent&) {
    rt().natives().setActivityIndicator(true);
    json params = {{"mem_id", signInField("member_id")},
                   {"mem_token", myapp.session_token ? json(*myapp.session_token) : json()},
                   {"member_type", signInField("member_type")}};
    m_requests.add(api::getMemberInfo(params, [weak = engine::weakSelf(this)](const json& answer) {
        rt().natives().setActivityIndicator(false);
        auto self = weak.lock();
        const json* member = successRecord(answer);
        if (!self || !member) return;  // nothing is drawn; a network failure was announced
        myapp.MemberInfo = *member;
        self->build();
    }));
}

void Homepage::build() {
    auto& runtime = rt();
    double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
    auto& v = *view();
    auto background = engine::RectShape::create(w / 2, h / 2, w, h);
    background->setFillColor(myapp.dark4);
    v.insert(background);

    m_arranger = std::make_shared<Arranger>([weak = engine::weakSelf(this)] {
        if (auto self = weak.lock()) self->rebuildHeader();
    });
    myapp.arranger = m_arranger;
    m_side = engine::Group::create();
    v.insert(m_side);
    buildHeader();
    buildMenu();
    m_arranger->setMenu(m_side);
    v.insert(m_arranger->create());
    m_ready = true;
}

void Homepage::show(const engine::SceneEvent& event) {
    if (event.phase == engine::ScenePhase::Did) {
        rt().natives().setActivityIndicator(false);
        return;
    }
    // applyParams() uses m_arranger without a check, and that is null until build() has run.
    if (m_ready) applyParams(event.params);
}

void Homepage::applyParams(const json& params) {
    if (!params.is_object() || !params.contains("page") || !params["page"].is_string()) return;
    std::string page = params["page"];
    m_arranger->gotoPage(page);
    // Only the boolean true asks for a reload; an absent value, 1 or "true" does not. `addfunc` is
    // passed on for the dashboard alone, and only as a whole number.
    if (params.value("reload", json()) != true) return;
    const json addfunc = params.value("addfunc", json());
    if (page == "dashboard" && addfunc.is_number_integer()) m_arranger->forceReload(page, addfunc.get<int>());
    else m_arranger->forceReload(page);
}

void Homepage::hide(const engine::SceneEvent& event) {
    if (event.phase == engine::ScenePhase::Will && m_requests.active()) {
        m_requests.cancelAll();
        rt().natives().setActivityIndicator(false);  // the read's answer would have turned it off
    }
    // While a session token remains the hidden screen is kept, and the next show() finds it built.
    if (event.phase != engine::ScenePhase::Did || myapp.session_token) return;
    // The scene manager keeps the screen it is leaving until the change is over.
    rt().defer([name = name()] { rt().scenes().removeScene(name); });
}

void Homepage::destroy(const engine::SceneEvent&) {
    if (m_arranger) m_arranger->destroyAll();
    // Cleared only if it is still this screen's own arranger, so one set by another home screen
    // survives.
    if (myapp.arranger == m_arranger) myapp.arranger.reset();
    m_arranger.reset();
    view()->removeAll();
    m_side.reset();
    m_header.reset();
    m_ready = false;
}

}  // namespace app
