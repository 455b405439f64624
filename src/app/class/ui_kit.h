// The UI kit that `ui` and `aui` share: the top bar, the stock buttons, the scene backgrounds and
// the page spinner. Both kits build them the same way; a variant names where they differ.
#pragma once
#include <memory>
#include <string>

#include "class/ui_options.h"
#include "engine/forward.h"

namespace app {

// What stands for the phone's system fonts: Roboto (Android's), and for bold the app's Thai face
// with its Latin companion, so Thai titles keep their marks.
extern const char* const kSystemFont;
extern const char* const kSystemFontBold;

class UiKit {
public:
    struct Variant {
        double barHeight;
        double titleFontSize;
        engine::ButtonColors textButtonColor;  // text-only bar buttons
        bool imageLeftButton30;                // an image left button is 30 x 30 unless sized
        bool logoForHome;                      // the bar holds the logo that setTitle("Home") shows
        bool takesButtonColours;               // newButton reads labelColor, shape, fillColor, strokeColor
        bool clearBackgrounds;                 // "gray" and plain scene backgrounds are transparent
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
