// The keys of one world: the back-end authorization key, the operator's own key and the
// gateway's public keys, made at random the first time a data folder is used and kept in it
// (readable by its owner only).
#pragma once
#include <QString>
#include <optional>
#include <string>

namespace sim {

struct WorldKeys {
    std::string authKey;          // 38 letters and digits
    std::string publicKeyTest;    // "pkey_test_..."
    std::string publicKeyLive;    // "pkey_..."
    std::string publishKey;       // "pub-c-..." of the real-time service
    std::string subscribeKey;     // "sub-c-..."
    std::string realtimeAuthKey;  // the `auth` token every real-time request carries
    std::string operatorKey;      // the operator endpoints' key, which no app carries
};

// Reads the keys file of the folder, or makes and writes one; nullopt with a reason on failure.
std::optional<WorldKeys> loadOrCreateKeys(const QString& dataDir, QString* error);

}  // namespace sim
