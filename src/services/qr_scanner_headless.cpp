// The headless scanner model.
#include "services/qr_scanner.h"

#include <utility>

namespace services {

void HeadlessQrScanner::scan(Listener listener) {
    finish(std::nullopt);
    m_listener = std::move(listener);
}

bool HeadlessQrScanner::answer(const std::string& text) { return finish(text); }

bool HeadlessQrScanner::cancel() { return finish(std::nullopt); }

bool HeadlessQrScanner::finish(const std::optional<std::string>& text) {
    if (!m_listener) return false;
    // Closed before the call: the listener may open the scanner again.
    auto listener = std::exchange(m_listener, nullptr);
    listener(text);
    return true;
}

}  // namespace services
