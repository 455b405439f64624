// `popupfield`: the modal reset-password box of the login screen. It asks for the registered
// username and hands it to the caller, who decides what to do with it (an empty one included).
#pragma once
#include <functional>

#include <nlohmann/json.hpp>

namespace app {

class PopupField {
public:
    // Shows the box (a box still open goes first). `options` is not read. `onConfirm` receives
    // {"username": the text as typed}; `onCancel` nothing.
    void create(const nlohmann::json& options, std::function<void(const nlohmann::json&)> onConfirm,
                std::function<void()> onCancel);
    // Fades the box out and removes it.
    void destroy();
};

}  // namespace app
