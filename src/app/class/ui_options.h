// The options records of the UI kit: the navigation bar, its buttons, and the stock buttons.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/assets.h"
#include "engine/color.h"
#include "engine/widgets/button.h"

namespace app {

// A button of the navigation bar: drawn from pictures when `defaultFile` is given, else text only.
struct BarButton {
    std::string id;
    // Every phase of a touch on it: began, moved, ended (and cancelled when taken away).
    std::function<void(const engine::ButtonEvent&)> onEvent;
    std::string defaultFile, overFile;
    engine::Folder baseDir = engine::Folder::Resource;
    std::optional<double> width, height;
    std::string label;
    std::string font;                                // text buttons: the system font when empty
    std::optional<double> fontSize;                  // text buttons: 16
    std::optional<engine::ButtonColors> labelColor;  // the kit's own when absent
};

struct NavigationBarOptions {
    std::string title;
    std::string font;                 // the bold system font when empty
    std::optional<double> fontSize;   // the kit's own when absent
    std::optional<double> width;      // the content width when absent
    std::optional<double> x, y;       // centre of the bar's background
    std::optional<double> left, top;  // placement by the left and top edge, replacing x or y
    bool includeStatusBar = true;
    std::optional<BarButton> leftButton, rightButton;
};

struct StockButtonOptions {
    std::string label, id;
    // Once, when the finger is lifted over the button.
    std::function<void(const engine::ButtonEvent&)> onRelease;
    bool isEnabled = true;
    std::optional<double> width, height, fontSize, x, y;
    bool dark = false;  // newButton: the dark style
    // newButton of `ui` only: each replaces the style's value.
    std::optional<engine::ButtonColors> labelColor, fillColor, strokeColor;
    std::optional<engine::ButtonShape> shape;
    // newButtonVideoPlay: the pictures.
    std::string defaultFile, overFile;
};

}  // namespace app
