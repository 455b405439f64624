// The app's console: every diagnostic line goes here, is echoed to stderr and kept for the
// driver's "console" command until it is read.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Console {
public:
    // Writes one line (a trailing newline is not needed).
    void print(std::string_view line);
    // The lines written since the last call, oldest first.
    std::vector<std::string> drain();
    // Silences the echo to stderr (tests that expect noisy output).
    void setEcho(bool echo) { m_echo = echo; }

private:
    std::vector<std::string> m_pending;
    bool m_echo = true;
};

}  // namespace engine
