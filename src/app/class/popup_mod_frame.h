// What every popup kind is made of: the group in the overlay layer with its dimmed backdrop, the
// primary and secondary buttons, the warning pictures, and closing (callback first, then removal).
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "class/popup_mod.h"
#include "engine/forward.h"

namespace app::popup {

// A new popup on top of the overlay layer, holding the backdrop that swallows every touch and tap.
std::shared_ptr<engine::Group> openPopup();

// What a control does: calls the callback with `choice`, then removes the popup.
std::function<void()> chooser(const std::shared_ptr<engine::Group>& popup, PopupCallback callback,
                              std::optional<int> choice);

enum class ButtonStyle { Primary, Secondary };
// When a button chooses: as soon as the touch on it ends, or only when the finger is lifted over it.
enum class ActsOn { TouchEnd, Release };

struct ChoiceButton {
    ButtonStyle style = ButtonStyle::Primary;
    std::string label;
    double width = 0, height = 40;
    std::string font;
    ActsOn actsOn = ActsOn::TouchEnd;
};
std::shared_ptr<engine::Button> choiceButton(const ChoiceButton& look, std::function<void()> choose);

// A warning picture centred on the screen, `widthShare` of the screen wide and 35 to 24 high.
struct WarningPicture {
    std::shared_ptr<engine::Image> image;
    double left = 0, top = 0, width = 0, height = 0;
    double bottom() const { return top + height; }
};
WarningPicture addWarningPicture(engine::Group& popup, const std::string& file, double widthShare);

// "-en" when the app language is "en", else "-th".
std::string languageSuffix();

}  // namespace app::popup
