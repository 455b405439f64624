// `previewAsset`: the payment preview of one machine, a modal card over the current screen. It
// asks the machine over its channel whether it can start, lets the member pay ("washstart") once
// it answered, publishes the start command and waits for the acknowledgement behind a connecting
// overlay, then closes itself and reloads the dashboard. One preview is open at a time.
#pragma once
#include <memory>

#include <nlohmann/json.hpp>

namespace engine {
class Group;
}

namespace app {

using json = nlohmann::json;

class previewAsset {
public:
    previewAsset() = default;  // `new()`: a handle holds nothing of its own

    // Builds the card for `record` ("washdetail"'s machine record) in `mode` (1: pay at once,
    // 2: pay after a scan equal to its `qr_string`) over the current screen, starts asking the
    // machine, and returns the card's group. The card closes itself.
    std::shared_ptr<engine::Group> create(const json& record, int mode) const;
};

// Closes the open preview, if any, as its close button does; sign-out leaves none behind.
void closePaymentPreview();

}  // namespace app
