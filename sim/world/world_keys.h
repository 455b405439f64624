// The keys of one world: the back-end authorization key, the operator's own key and the
// gateway's public keys, made at random the first time a data folder is used and kept in it
// (readable by its owner only).
#pragma once
#include <QString>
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

// The keys of the folder's file, or new ones when it is missing, unreadable or incomplete;
// `made` tells whether they differ from what the file holds.
WorldKeys loadOrMakeKeys(const QString& dataDir, bool& made);
// Keeps them in the folder's file (written only when made), readable by its owner only; false
// with a reason on failure.
bool keepKeys(const QString& dataDir, const WorldKeys& keys, bool made, QString* error);

}  // namespace sim
