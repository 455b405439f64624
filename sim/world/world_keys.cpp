// keys.json in the data folder; a file that is missing, unreadable or incomplete is replaced,
// except that a file from before the operator key had its own gets one added and keeps the rest.
#include "sim/world/world_keys.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <nlohmann/json.hpp>
#include "sim/util/secrets.h"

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

std::optional<WorldKeys> readKeys(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // The last argument turns exceptions off: broken text gives a discarded value, which is not an
    // object and so fails the next test.
    const auto data = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    if (!data.is_object()) return std::nullopt;
    WorldKeys keys{data.value("auth_key", ""),        data.value("public_key_test", ""),
                   data.value("public_key_live", ""), data.value("publish_key", ""),
                   data.value("subscribe_key", ""),   data.value("realtime_auth_key", ""),
                   data.value("operator_key", "")};
    // This must come before complete(), which would otherwise refuse a file without an operator
    // key and lose its other keys. The new key exists only in memory until loadOrCreateKeys writes
    // it.
    if (keys.operatorKey.empty()) keys.operatorKey = newOperatorKey();
    return complete(keys) ? std::optional(keys) : std::nullopt;
}

bool writeKeys(const QString& dataDir, const WorldKeys& keys) {
    const nlohmann::json data = {{"auth_key", keys.authKey},
                                 {"public_key_test", keys.publicKeyTest},
                                 {"public_key_live", keys.publicKeyLive},
                                 {"publish_key", keys.publishKey},
                                 {"subscribe_key", keys.subscribeKey},
                                 {"realtime_auth_key", keys.realtimeAuthKey},
                                 {"operator_key", keys.operatorKey}};
    QSaveFile file(dataDir + "/" + kKeysFile);
    // The order matters: the folder must exist before the file opens in it, and the mode is
    // narrowed before any key is written. QSaveFile replaces the old file only in commit(), so a
    // step that fails before it leaves the previous keys as they were.
    return QDir().mkpath(dataDir) && file.open(QIODevice::WriteOnly) &&
           file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
           file.write(QByteArray::fromStdString(data.dump(2))) >= 0 && file.commit();
}

}  // namespace

std::optional<WorldKeys> loadOrCreateKeys(const QString& dataDir, QString* error) {
    const auto read = readKeys(dataDir + "/" + kKeysFile);
    // The lengths and prefixes here must satisfy complete(), or the next start would throw the set
    // away and make another.
    const WorldKeys keys = read ? *read
                                : WorldKeys{randomText(38, kAlnum),
                                            "pkey_test_" + randomText(19, kLowerAlnum),
                                            "pkey_" + randomText(19, kLowerAlnum),
                                            "pub-c-" + randomText(32, kLowerAlnum),
                                            "sub-c-" + randomText(32, kLowerAlnum),
                                            randomText(40, kAlnum),
                                            newOperatorKey()};
    // Written again every start: it adds a missing operator key and keeps the file's mode.
    if (!writeKeys(dataDir, keys)) {
        if (error) *error = "cannot write the keys file in " + dataDir;
        return std::nullopt;
    }
    return keys;
}

}  // namespace sim
