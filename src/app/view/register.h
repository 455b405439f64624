// The registration screen: six form fields in a scroll view and a confirm button; a new member
// is signed in at once and taken to the home screen.
#pragma once
#include <memory>

#include "app/forward.h"
#include "engine/scene.h"
#include "requests.h"

namespace app {

class Register final : public engine::Scene {
public:
    void show(const engine::SceneEvent& event) override;
    void hide(const engine::SceneEvent& event) override;

private:
    void build();
    std::shared_ptr<Form> m_form;
    Requests m_requests;  // the registration of this showing
};

}  // namespace app
