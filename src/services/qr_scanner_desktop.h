// The desktop scanner: a dialog that reads a QR code from a picture file or takes its text as
// typed, with a cancel button. Answers reach the listener on the runtime's event thread.
#pragma once
#include <memory>

#include "services/qr_scanner.h"

namespace engine {
class Runtime;
}

namespace services {

class DesktopQrScanner final : public QrScanner {
public:
    explicit DesktopQrScanner(engine::Runtime& rt);
    ~DesktopQrScanner() override;  // closes a dialog still open, without an answer
    void scan(Listener listener) override;
    bool isOpen() const override;

private:
    struct Dialog;
    void finish(const std::optional<std::string>& text);

    engine::Runtime& m_rt;
    std::unique_ptr<Dialog> m_dialog;
    Listener m_listener;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // for answers that run later
};

}  // namespace services
