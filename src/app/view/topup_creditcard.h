// `topup_creditcard`: pays the amount chosen on the top-up menu with the member's card: the bar,
// a scroll view with the bill card and its note, and the card block placed at the bill's divider
// once the card check has answered. A paid top-up reads the new wallet and goes to the result.
#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/scene.h"
#include "requests.h"

namespace engine {
class Image;
class ScrollView;
class Text;
}  // namespace engine

namespace app {

class CreditCard;

class TopupCreditcard final : public engine::Scene {
public:
    // Will: builds the content and checks the card on file. Will hide: removes it.
    void show(const engine::SceneEvent& event) override;
    void hide(const engine::SceneEvent& event) override;

private:
    void build();
    void placeBlock(int form);
    // The screen again from the start; the scene manager does not re-enter the current scene,
    // so the content is rebuilt and slides in from `fromRight` or from the left.
    void restart(bool fromRight);
    void paid(bool success);

    nlohmann::json m_params;
    std::shared_ptr<engine::ScrollView> m_scroll;
    std::shared_ptr<engine::Image> m_body;
    std::shared_ptr<engine::Text> m_note;
    std::shared_ptr<CreditCard> m_card;
    double m_bodyTop = 0, m_billWidth = 0;
    Requests m_requests;
};

}  // namespace app
