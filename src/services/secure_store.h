// Secure credential storage: a small key/value store for secrets (the sign-in password).
// The real one is the platform keychain; tests use the in-memory one.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/forward.h"

namespace services {

class SecureStore {
public:
    virtual ~SecureStore() = default;
    // The secret under key, or nothing when absent or when the storage is unavailable.
    virtual std::optional<std::string> read(const std::string& key) = 0;
    // Stores or replaces; false when the storage is unavailable (the value is then not kept).
    virtual bool write(const std::string& key, const std::string& value) = 0;
    // Removes; removing an absent key is not an error.
    virtual void remove(const std::string& key) = 0;
    // False when no secure storage could be reached.
    virtual bool available() = 0;
};

class MemorySecureStore final : public SecureStore {
public:
    std::optional<std::string> read(const std::string& key) override;
    bool write(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    bool available() override { return true; }

private:
    std::map<std::string, std::string> m_values;
};

// The platform keychain (QtKeychain), under a service name that includes the data folder so
// two installs never share an entry. It is reached at the store's first use, not when it is
// made; unavailable storage is reported once on the console then.
std::unique_ptr<SecureStore> makeKeychainStore(const std::string& dataFolder, engine::Console& console);

}  // namespace services
