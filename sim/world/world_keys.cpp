// keys.json in the data folder; a file that is missing, unreadable or incomplete is replaced,
// except that a file from before the operator key had its own gets one added and keeps the rest.
#include "sim/world/world_keys.h"
#include <QDir>
#include <QFile>
#include <optional>
#include <nlohmann/json.hpp>
#include "sim/util/private_files.h"
#include "sim/util/random_text.h"

namespace sim {
namespace {

constexpr const char* kKeysFile = "keys.json";
// The same constant sizes a new key and checks a stored one. Changing it makes the operator key in
// an existing file fail complete(), and then the whole set is replaced, not just that key.
constexpr size_t kOperatorKeyLength = 40;

std::string newOperatorKey() { return randomText(kOperatorKeyLength, kAlnum); }

// Here rfind(prefix, 0) can match only at position 0, so it is a starts-with test; what follows a
// prefix is not checked.
bool complete(const WorldKeys& keys) {
    return keys.authKey.size() == 38 && keys.publicKeyTest.rfind("pkey_test_", 0) == 0 &&
           keys.publicKeyLive.rfind("pkey_", 0) == 0 && keys.publishKey.rfind("pub-c-", 0) == 0 &&
           keys.subscribeKey.rfind("sub-c-", 0) == 0 && keys.realtimeAuthKey.size() >= 32 &&
           keys.operatorKey.size() == kOperatorKeyLength;
}

// The keys the file holds, the operator key empty in a file from before it had one.
std::optional<WorldKeys> readKeys(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const auto data = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    if (!data.is_object()) return std::nullopt;
    return WorldKeys{data.value("auth_key", ""),        data.value("public_key_test", ""),
                     data.value("public_key_live", ""), data.value("publish_key", ""),
                     data.value("subscribe_key", ""),   data.value("realtime_auth_key", ""),
                     data.value("operator_key", "")};
}

WorldKeys newKeys() {
    return {randomText(38, kAlnum),
            "pkey_test_" + randomText(19, kLowerAlnum),
            "pkey_" + randomText(19, kLowerAlnum),
            "pub-c-" + randomText(32, kLowerAlnum),
            "sub-c-" + randomText(32, kLowerAlnum),
            randomText(40, kAlnum),
            newOperatorKey()};
}

bool writeKeys(const QString& dataDir, const WorldKeys& keys) {
    const nlohmann::json data = {{"auth_key", keys.authKey},
                                 {"public_key_test", keys.publicKeyTest},
                                 {"public_key_live", keys.publicKeyLive},
                                 {"publish_key", keys.publishKey},
                                 {"subscribe_key", keys.subscribeKey},
                                 {"realtime_auth_key", keys.realtimeAuthKey},
                                 {"operator_key", keys.operatorKey}};
    return QDir().mkpath(dataDir) && writePrivateFile(dataDir + "/" + kKeysFile, data.dump(2));
}

}  // namespace

WorldKeys loadOrMakeKeys(const QString& dataDir, bool& made) {
    std::optional<WorldKeys> keys = readKeys(dataDir + "/" + kKeysFile);
    made = !keys || !complete(*keys);
    if (keys && keys->operatorKey.empty()) keys->operatorKey = newOperatorKey();
    if (!keys || !complete(*keys)) keys = newKeys();
    return *keys;
}

bool keepKeys(const QString& dataDir, const WorldKeys& keys, bool made, QString* error) {
    // Written only when made or completed: a start that finds them whole writes nothing.
    if (made ? !writeKeys(dataDir, keys) : !makePrivateFile(dataDir + "/" + kKeysFile)) {
        if (error) *error = "cannot write the keys file in " + dataDir;
        return false;
    }
    return true;
}

}  // namespace sim
