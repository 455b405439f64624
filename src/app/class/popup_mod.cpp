// The popup manager: the ten slots, the kinds by number, clearAll and the app-wide `pm`.
#include "class/popup_mod.h"

#include <array>
#include <memory>

#include "class/myapp.h"
#include "class/popup_mod_kinds.h"
#include "engine/console.h"
#include "engine/group.h"
#include "lib_console.h"

namespace app {

// Holds no state of its own: the slots and the address below belong to this source file, so any
// other PopupMod works on the same popups.
PopupMod pm;

namespace {
constexpr int kKinds = 10;
// Weak: a popup belongs to the overlay layer; its own controls may remove it at any time.
std::array<std::weak_ptr<engine::Group>, kKinds> g_slots;
std::string g_productionApiUrl;

// Used only for the console warning in create; a kind that takes no labels from btn gives 0.
size_t labelsNeeded(int kind) {
    switch (kind) {
        case 6:
            return 1;
        case 5:
        case 10:
            return 2;
        case 8:
            return 3;
        default:
            return 0;
    }
}

// The default branch serves kinds 5, 6, 8 and 10. It relies on create having turned away numbers
// outside 1 to 10.
std::shared_ptr<engine::Group> build(int kind, PopupCallback callback, const PopupOptions& options) {
    switch (kind) {
        case 1:
            return popup::pictureWarning("wash", std::move(callback));
        case 2:
            return popup::pictureWarning("dry", std::move(callback));
        case 3:
            return popup::scrollingWarning("quickwashwarnh", "qwashcon", std::move(callback));
        case 4:
            return popup::scrollingWarning("quickdrywarnh", "qdrycon", std::move(callback));
        case 7:
            return popup::refundPolicy(g_productionApiUrl, std::move(callback));
        case 9:
            return popup::pictureWarning("qwash", std::move(callback));
        default:
            return popup::messageBox(kind, std::move(callback), options);
    }
}
}  // namespace

// Has to run before a popup of kind 7 is created, as the address is read when that popup is built.
void loadPopupManager(const std::string& productionApiUrl) { g_productionApiUrl = productionApiUrl; }

void PopupMod::create(int kind, PopupCallback callback, const PopupOptions& options) {
    // Checked first because kind - 1 is the slot index: kind 1 uses slot 0 and kind 10 uses slot
    // 9.
    if (kind < 1 || kind > kKinds) {
        console().print("popup_mod: there is no popup of kind " + std::to_string(kind) +
                        "; kinds are 1 to 10");
        return;
    }
    if (options.btn.size() < labelsNeeded(kind))
        console().print("popup_mod: kind " + std::to_string(kind) + " needs " +
                        std::to_string(labelsNeeded(kind)) +
                        " labels in btn; the missing ones are left blank");
    // Only the pointer is replaced. An earlier popup of this kind that is still open is no longer
    // reached by clearAll.
    g_slots[kind - 1] = build(kind, std::move(callback), options);
}

void PopupMod::clearAll() {
    for (auto& slot : g_slots) {
        // A popup that has already been destroyed gives null here and is skipped.
        if (auto popup = slot.lock()) popup->removeSelf();
        slot.reset();
    }
    myapp.popupShow = false;
}

}  // namespace app
