// The drawn parts of the payment preview: the card with its pay button and close link, and the
// connecting overlay with its pulses. No behaviour beyond where taps go.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Group;
class Image;
class RoundedRect;
class Text;
}  // namespace engine

namespace app::preview {

struct Card {
    std::shared_ptr<engine::Group> group;  // backdrop, card, close link, overlay
    std::shared_ptr<engine::RoundedRect> payButton;
    std::shared_ptr<engine::Text> payLabel;
    std::shared_ptr<engine::Group> overlay;  // hidden until payment
    std::shared_ptr<engine::Text> connectingText;
    std::shared_ptr<engine::Image> connectingLogo;
};

struct CardActions {
    std::function<void()> pay, close, closeOverlay;
};

// Builds the card for the machine record in the overlay layer, its pay button grey with "OFFLINE".
Card buildCard(const nlohmann::json& record, CardActions actions);
// The pay button grey (`grey1`) or in the theme colour, with its label.
void setPayButton(const Card& card, bool enabled, const std::string& label);
// Shows the overlay over the card and starts its endless pulses.
void showOverlay(const Card& card);

}  // namespace app::preview
