// The popup manager `popup_mod`: modal popups by kind number (message boxes with one, two or three
// choices, picture and scrolling warnings, the refund policy), above every screen in the overlay
// layer, each closed by its own controls or by clearAll. The app reaches it as `pm`.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/text.h"

namespace app {

// For the message boxes (kinds 5, 6, 8 and 10).
struct PopupOptions {
    std::string title;
    std::string content;  // wrapped to the box
    engine::TextAlign align = engine::TextAlign::Center;
    // One label for kind 6, two for kinds 5 and 10, three for kind 8.
    std::vector<std::string> btn;
};

// Called with the chosen button (1, 2 or 3); the picture warnings (kinds 1, 2, 9) pass nothing.
using PopupCallback = std::function<void(std::optional<int> choice)>;

// A handle: every handle shares the one set of slots, one per kind, holding the popup of that
// kind created last.
class PopupMod {
public:
    // Shows the popup of `kind` (1 to 10; any other shows nothing) and keeps it in that kind's
    // slot. A popup already in the slot stays on screen, closed by its own controls.
    void create(int kind, PopupCallback callback = {}, const PopupOptions& options = {});
    // Removes the popup of every slot, empties them and clears `popupShow`.
    void clearAll();
};

// The app-wide popup manager.
extern PopupMod pm;

// Start-up loads the manager with the production back-end's base address, where the refund page
// lives whatever the build mode.
void loadPopupManager(const std::string& productionApiUrl);

}  // namespace app
