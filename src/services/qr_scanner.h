// The QR-code scanner: the app opens it and a listener gets the scanned text, or nothing when
// the member closes it without a code. The headless model is answered by tests and the driver.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace services {

class QrScanner {
public:
    using Listener = std::function<void(const std::optional<std::string>& text)>;
    virtual ~QrScanner() = default;
    // Opens the scanner. Opening it while it is open answers the earlier listener with nothing.
    virtual void scan(Listener listener) = 0;
    virtual bool isOpen() const = 0;
};

// The scanner without a window: it stays open until `answer` or `cancel`.
class HeadlessQrScanner final : public QrScanner {
public:
    void scan(Listener listener) override;
    bool isOpen() const override { return static_cast<bool>(m_listener); }
    // Hands the text to the open scanner's listener; false when no scanner is open.
    bool answer(const std::string& text);
    // Closes the open scanner without a text; false when none is open.
    bool cancel();

private:
    bool finish(const std::optional<std::string>& text);
    Listener m_listener;
};

}  // namespace services
