// `mainTopup`: the top-up menu. The member accepts the refund policy once, picks one of three
// payment methods and one of five amounts, and the confirm button opens the method's screen with
// `topupValue` set. The balance header counts up after a fresh member read.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene.h"
#include "requests.h"

namespace engine {
class DisplayObject;
class RoundedRect;
class Text;
}  // namespace engine

namespace app {

class MainTopup final : public engine::Scene {
public:
    void show(const engine::SceneEvent& event) override;
    void hide(const engine::SceneEvent& event) override;

private:
    struct Tile {
        int method;
        std::shared_ptr<engine::DisplayObject> normal, active;
    };
    struct Chip {
        int amount;
        std::shared_ptr<engine::RoundedRect> shape;
        std::shared_ptr<engine::Text> label;
    };

    void build();
    double addBalance(double top);
    double addMethods(double top);
    double addAmounts(double top);
    void addConfirm();
    void readMember();
    void placeFigure(const std::string& text);

    void touchMethod(int method);
    void touchAmount(int amount);
    void tapConfirm();
    void showChoices();

    std::optional<int> m_method;
    std::vector<Tile> m_tiles;
    std::vector<Chip> m_chips;
    std::shared_ptr<engine::RoundedRect> m_confirm;
    std::shared_ptr<engine::Text> m_confirmLabel, m_currency, m_figure, m_decimals;
    double m_figureY = 0;
    Requests m_requests;
};

}  // namespace app
