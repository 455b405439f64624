// `user_payment_complete`: tells the member the top-up went through; its one way out leads to
// the top-up menu, never back to the finished payment.
#pragma once
#include "engine/scene.h"

namespace app {

class UserPaymentComplete final : public engine::Scene {
public:
    void show(const engine::SceneEvent& event) override;
    void hide(const engine::SceneEvent& event) override;
};

}  // namespace app
