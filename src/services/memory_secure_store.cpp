// The in-memory secure store: tests and runs without a platform keychain.
#include "services/secure_store.h"

namespace services {

std::optional<std::string> MemorySecureStore::read(const std::string& key) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

bool MemorySecureStore::write(const std::string& key, const std::string& value) {
    m_values[key] = value;
    return true;
}

void MemorySecureStore::remove(const std::string& key) { m_values.erase(key); }

}  // namespace services
