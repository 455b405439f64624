// The UI kit that `ui` and `aui` share: the top bar, the stock buttons, the scene backgrounds and
// the page spinner. Both kits build them the same way; a variant names where they differ.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets.h"
#include "engine/color.h"
#include "engine/widgets/button.h"

namespace engine {
class DisplayObject;
class Group;
class Spinner;
class Text;
}  // namespace engine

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
    std::string font;                                 // text buttons: the system font when empty
    std::optional<double> fontSize;                   // text buttons: 16
    std::optional<engine::ButtonColors> labelColor;   // the kit's own when absent
};

struct NavigationBarOptions {
    std::string title;
    std::string font;                  // the bold system font when empty
    std::optional<double> fontSize;    // the kit's own when absent
    std::optional<double> width;       // the content width when absent
    std::optional<double> x, y;        // centre of the bar's background
    std::optional<double> left, top;   // placement by the left and top edge, replacing x or y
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

// The phone's system fonts, as the kit draws them: the app's Thai face with its Latin companion.
extern const char* const kSystemFont;
extern const char* const kSystemFontBold;

class UiKit {
public:
    struct Variant {
        double barHeight;
        double titleFontSize;
        engine::ButtonColors textButtonColor;  // text-only bar buttons
        bool imageLeftButton30;     // an image left button is 30 x 30 unless sized
        bool logoForHome;           // the bar holds the logo that setTitle("Home") shows
        bool takesButtonColours;    // newButton reads labelColor, shape, fillColor, strokeColor
        bool clearBackgrounds;      // "gray" and plain scene backgrounds are transparent
    };
    explicit UiKit(const Variant& variant) : m_variant(variant) {}

    // The bar's group: background, status-bar strip, (logo), title, left and right buttons. Its
    // height is the bar height plus the status-bar height; screens start their content there.
    std::shared_ptr<engine::Group> newNavigationBar(const NavigationBarOptions& options);
    // Changes the title of the bar this kit built last.
    void setTitle(const std::string& title);
    double barHeight() const { return m_variant.barHeight; }

    std::shared_ptr<engine::Button> newButton(const StockButtonOptions& options) const;
    std::shared_ptr<engine::Button> newButtonDelete(const StockButtonOptions& options) const;
    std::shared_ptr<engine::Button> newButtonOpen(const StockButtonOptions& options) const;
    std::shared_ptr<engine::Button> newButtonVideoPlay(const StockButtonOptions& options) const;

    // Inserts a full-screen background into `group`: "image", "gray" or anything else (white).
    bool sceneBackground(engine::Group& group, const std::string& kind) const;
    // One activity spinner at a time, in the middle of the screen above every scene.
    bool pageSpinner();
    bool pageSpinnerStop();

private:
    std::shared_ptr<engine::Button> barButton(const BarButton& description, bool left) const;

    Variant m_variant;
    std::weak_ptr<engine::Text> m_title;
    std::weak_ptr<engine::DisplayObject> m_logo;
    std::weak_ptr<engine::Spinner> m_spinner;
};

}  // namespace app
