// What the programs leave on disk and hand out: data folders and files with keys or tokens
// for their owner only, the operator key apart from the app's settings, and a world that comes
// back on the ports it had.
#include <gtest/gtest.h>

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "app_process.h"
#include "world_process.h"

using nlohmann::json;

namespace {

// These are the six permission bits beyond the owner's. A file at 0600 or a folder at 0700 shares
// none of them, while 0644 leaves ReadGroup and ReadOther set.
constexpr QFileDevice::Permissions kGroupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                   QFileDevice::WriteOther | QFileDevice::ExeOther;

// Takes folders as well as files. The existence test comes first so that a path nobody wrote
// fails, instead of passing because it has no permission bits to find.
bool ownerOnly(const QString& path) {
    return QFile::exists(path) && !(QFile(path).permissions() & kGroupOrOther);
}

// frothly-world until its settings line (at most 30 s), then stopped.
json runWorld(const QStringList& args) {
    // The process is stopped before its settings are handed back, so a second call on the same
    // data folder never runs beside the first.
    WorldProcess world(args);
    world.stop();
    return world.settings();
}

// Listening on port 0 lets the system pick a port. The probe closes as the function returns, which
// leaves the number for the world to bind; 0 means that listening failed.
quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

}  // namespace

TEST(PrivateFilesScenario, TheAppsDataFolderAndStoreAreTheOwnersAndItsSettingsLackTheOperatorKey) {
    QTemporaryDir data;
    // The app gets a subfolder that does not exist yet, because QTemporaryDir makes its own folder
    // private and checking that one would prove nothing about the app.
    AppProcess app({"--headless", "--drive", "--data", data.path() + "/app"});
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}})["ok"], true);
    const json world = app.send({{"cmd", "world"}})["world"];
    EXPECT_EQ(world.value("world.operator_key", "").size(), 40u);
    EXPECT_NE(world.value("world.operator_key", ""), world.value("backend.auth_key", ""));
    EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
    // The permissions are checked once the process has ended, so they are those of what stays on
    // disk.
    EXPECT_TRUE(app.process().waitForFinished(10000));
    EXPECT_TRUE(ownerOnly(data.path() + "/app"));
    EXPECT_TRUE(ownerOnly(data.path() + "/app/documents/data.db"));
    EXPECT_TRUE(ownerOnly(data.path() + "/app/world/keys.json"));
}

TEST(PrivateFilesScenario, TheWorldWritesItsConfigForItsOwnerAndComesBackOnItsPorts) {
    QTemporaryDir data;
    const QString ini = data.path() + "/frothly.ini";
    const quint16 push = freePort();
    ASSERT_NE(push, 0);
    const json first = runWorld(
        {"--data", data.path() + "/world", "--push-port", QString::number(push), "--write-config", ini});
    // Reading a key with value() throws on JSON that is not an object, so this stops the test
    // first.
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first.value("push.url", ""), "http://127.0.0.1:" + std::to_string(push) + "/push");
    EXPECT_EQ(first.value("world.operator_key", "").size(), 40u);
    EXPECT_TRUE(ownerOnly(ini));
    EXPECT_TRUE(ownerOnly(data.path() + "/world"));
    QFile written(ini);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // In the INI file the part before the dot is the section, so push.url is looked for as a plain
    // url= line.
    EXPECT_TRUE(text.contains(QByteArray::fromStdString("url=" + first.value("push.url", ""))));
    EXPECT_FALSE(text.contains(QByteArray::fromStdString(first.value("world.operator_key", "-"))));

    // This run gets neither a push port nor a config file. The data folder is all it shares with
    // the first, so equal addresses must come from what was kept there.
    const json again = runWorld({"--data", data.path() + "/world"});
    for (const char* key : {"push.url", "backend.url_pro", "gateway.token_host", "pubnub.origin"}) {
        EXPECT_EQ(again.value(key, ""), first.value(key, "")) << key;
    }
}
