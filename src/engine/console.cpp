// Console lines: echoed to stderr, buffered for the driver.
#include "engine/console.h"

#include <cstdio>

namespace engine {

void Console::print(std::string_view line) {
    if (m_echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    constexpr size_t kMaxPending = 10000;  // a driver that never reads must not grow memory forever
    if (m_pending.size() >= kMaxPending) m_pending.erase(m_pending.begin());
    m_pending.emplace_back(line);
}

std::vector<std::string> Console::drain() {
    std::vector<std::string> lines;
    lines.swap(m_pending);
    return lines;
}

}  // namespace engine
