// The world's settings line and INI file, its keys kept per data folder, and re-seeding.
#include <sys/stat.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QUrl>
#include <regex>
#include "sim/backend/database.h"
#include "sim_support.h"

using namespace simtest;

// Checks what a World publishes about itself and what it leaves on disk: the settings and their
// INI form, keys and ports that outlast a restart, file permissions, the media folder and a start
// that fails. The fixture has already started one world on a temporary folder, and restart()
// replaces it with another on the same folder. The settings member still describes the first world
// until a test assigns it anew, which several tests use to compare before and after.
class WorldSettingsTest : public WorldTest {
protected:
    std::unique_ptr<sim::World> restart(bool reset) {
        // The old world must go first, so that its ports and files are free when the next one
        // opens the same folder.
        world.reset();
        sim::WorldOptions options;
        options.dataDir = m_dir.path() + "/world";
        options.hashing = sim::HashStrength::Minimal;
        options.reset = reset;
        auto again = std::make_unique<sim::World>(clock, options);
        QString error;
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(again->start(&error)) << error.toStdString();
        return again;
    }
};

TEST_F(WorldSettingsTest, SettingsNameEveryAddressAndKeyOnLoopback) {
    EXPECT_TRUE(std::regex_match(setting("backend.auth_key"), std::regex("[A-Za-z0-9]{38}")));
    EXPECT_EQ(setting("gateway.public_key_test").rfind("pkey_test_", 0), 0u);
    EXPECT_EQ(setting("gateway.public_key_live").rfind("pkey_", 0), 0u);
    EXPECT_EQ(setting("backend.url_pro"), setting("backend.url_dev"));
    for (const char* key : {"backend.url_pro", "world.operator"}) {
        EXPECT_EQ(setting(key).rfind("http://127.0.0.1:", 0), 0u) << key;
    }
    for (const char* key : {"gateway.token_host", "gateway.website", "world.backend_https"}) {
        EXPECT_EQ(setting(key).rfind("https://127.0.0.1:", 0), 0u) << key;
    }
    EXPECT_EQ(setting("backend.url_pro").substr(setting("backend.url_pro").size() - 6), "/apis/");
    EXPECT_FALSE(setting("support.phone").empty());
    EXPECT_EQ(setting("app.build_mode"), "dev");
    EXPECT_EQ(http("GET", setting("backend.url_pro") + "media/prd/banner/refund_th.html").status, 200);
    EXPECT_EQ(http("GET", setting("backend.url_pro") + "media/prd/banner/refund_en.html").status, 200);
}

TEST_F(WorldSettingsTest, TheIniFileHoldsTheSameSettingsBySection) {
    const QString ini = world->settingsIni();
    for (const char* line : {"[app]", "[backend]", "[gateway]", "[support]", "[world]"}) {
        // The line breaks on both sides make sure that the section name stands on a line of its
        // own.
        EXPECT_TRUE(ini.contains(QString("\n") + line + "\n")) << line;
    }
    // Under its section a key loses its prefix: backend.auth_key is written as auth_key.
    EXPECT_TRUE(ini.contains(QString::fromStdString("\nauth_key=" + setting("backend.auth_key") + "\n")));
    EXPECT_TRUE(ini.contains(QString::fromStdString("\ntoken_host=" + setting("gateway.token_host") + "\n")));
    EXPECT_TRUE(ini.contains(QString::fromStdString("\nurl_pro=" + setting("backend.url_pro") + "\n")));
}

TEST_F(WorldSettingsTest, KeysStayWithTheDataFolderAndOnlyItsOwnerCanReadThem) {
    const json before = settings;
    const auto again = restart(false);
    EXPECT_EQ(again->settings()["backend.auth_key"], before["backend.auth_key"]);
    EXPECT_EQ(again->settings()["gateway.public_key_test"], before["gateway.public_key_test"]);
    const auto permissions = QFile(m_dir.path() + "/world/keys.json").permissions();
    // The file holds the keys, so neither group nor others may read it.
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST_F(WorldSettingsTest, TheOperatorKeyIsItsOwnAndStaysOutOfTheIniFile) {
    const std::string key = setting("world.operator_key");
    EXPECT_EQ(key.size(), 40u);
    EXPECT_NE(key, setting("backend.auth_key"));
    EXPECT_FALSE(world->settingsIni().contains(QString::fromStdString(key)));
    EXPECT_FALSE(world->settingsIni().contains("operator_key"));
}

TEST_F(WorldSettingsTest, AKeysFileWithoutAnOperatorKeyGainsOneAndKeepsTheRest) {
    // The world is closed before its keys file is edited and must read the edited one when it
    // starts again.
    world.reset();
    const QString path = m_dir.path() + "/world/keys.json";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    json keys = json::parse(file.readAll().toStdString());
    file.close();
    keys.erase("operator_key");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(keys.dump()));
    file.close();
    const auto again = restart(false);
    EXPECT_EQ(again->settings()["backend.auth_key"], settings["backend.auth_key"]);
    EXPECT_EQ(again->settings()["pubnub.subscribe_key"], settings["pubnub.subscribe_key"]);
    const std::string added = again->settings()["world.operator_key"];
    EXPECT_EQ(added.size(), 40u);
    // A further start returns the same key, so the added one was saved to the file and not just
    // made for that run.
    EXPECT_EQ(restart(false)->settings()["world.operator_key"], added);
}

TEST_F(WorldSettingsTest, TheDataFolderAndItsDatabaseAreTheOwnersOnly) {
    const QString folder = m_dir.path() + "/world";
    // Qt's permission flags use one hexadecimal digit per class: 0x0070 is the group and 0x0007
    // everyone else, so the mask leaves out the owner's bits.
    EXPECT_EQ(QFile(folder).permissions() & 0x0077, 0) << std::hex << QFile(folder).permissions();
    EXPECT_EQ(QFile(folder + "/backend.sqlite").permissions() & 0x0077, 0);
    EXPECT_EQ(QFile(folder + "/keys.json").permissions() & 0x0077, 0);
}

TEST_F(WorldSettingsTest, ARestartedWorldListensOnItsLastPortsWhenTheyAreFree) {
    const json before = settings;
    // Read while the first world still runs, so that exactly this port can be occupied once it has
    // closed.
    const quint16 oldPush = static_cast<quint16>(QUrl(QString::fromStdString(setting("push.url"))).port());
    world.reset();
    // The push port is taken meanwhile: that one alone moves.
    QTcpServer squatter;
    // The port has to be taken before the restart, or the new world would simply get it back.
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, oldPush));
    const auto again = restart(false);
    const json after = again->settings();
    for (const char* key : {"backend.url_pro", "gateway.token_host", "pubnub.origin", "world.operator"}) {
        EXPECT_EQ(after[key], before[key]) << key;
    }
    EXPECT_NE(after["push.url"], before["push.url"]);
}

TEST_F(WorldSettingsTest, DataSurvivesARestartAndResetSeedsAnew) {
    const auto demo = signIn("demo", "demo1234");
    // The bookmark is the trace to look for: bookmarklist succeeds while it exists and fails once
    // the reset has removed it.
    memberApi(demo, "bookmark", {{"branch_id", "1"}});
    world = restart(false);
    // The request helpers take addresses and keys from settings, so these must be those of the new
    // world.
    settings = world->settings();
    EXPECT_EQ(memberApi(signIn("demo", "demo1234"), "bookmarklist")["Status"], "success");
    world = restart(true);
    settings = world->settings();
    EXPECT_EQ(memberApi(signIn("demo", "demo1234"), "bookmarklist")["Status"], "fail");
    EXPECT_EQ(memberApi(demo, "getmemberinfo")["Status"], "fail");  // tokens went with the data
}

TEST_F(WorldSettingsTest, OnlyTheFirstStartOnADataFolderSeedsAndItDrawsNoMedia) {
    EXPECT_TRUE(world->backend().seededAtStart());
    const QString media = m_dir.path() + "/world/media";
    EXPECT_FALSE(QDirIterator(media, QDir::Files, QDirIterator::Subdirectories).hasNext());
    // A file written anew is a new file: the same inode means the start left it alone.
    auto inode = [this](const char* file) {
        struct stat status {};
        return ::stat((m_dir.path() + "/world/" + file).toLocal8Bit().constData(), &status) == 0
                   ? status.st_ino
                   : 0;
    };
    const auto keys = inode("keys.json"), ports = inode("ports.json");
    world = restart(false);
    EXPECT_FALSE(world->backend().seededAtStart());
    EXPECT_NE(keys, 0u);
    EXPECT_EQ(inode("keys.json"), keys);
    EXPECT_EQ(inode("ports.json"), ports);
    world = restart(true);
    EXPECT_TRUE(world->backend().seededAtStart());
}

TEST_F(WorldSettingsTest, EveryMediaFileTheSeedNamesIsDrawnWhenFirstAskedForAndKept) {
    std::vector<std::string> named;
    for (const char* sql :
         {"SELECT thumb FROM banners", "SELECT url FROM banners WHERE url != ''",
          "SELECT pict FROM messages WHERE pict != ''", "SELECT pict FROM members WHERE pict != ''"}) {
        auto rows = world->backend().database().query(sql);
        while (rows.step()) named.push_back(rows.text(0));
    }
    ASSERT_EQ(named.size(), 12u);
    const std::string base = setting("backend.url_pro") + "media/";
    for (const std::string& path : named) {
        const HttpResult drawn = http("GET", base + path);
        ASSERT_EQ(drawn.status, 200) << path;
        if (path.ends_with(".png")) EXPECT_FALSE(QImage::fromData(drawn.body, "PNG").isNull()) << path;
        else EXPECT_TRUE(drawn.body.startsWith("RIFF")) << path;
    }
    // What the folder holds is served from then on, as the operator left it.
    QFile kept(m_dir.path() + "/world/media/" + QString::fromStdString(named.front()));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
    kept.write("replaced");
    kept.close();
    world = restart(false);
    settings = world->settings();
    EXPECT_EQ(http("GET", setting("backend.url_pro") + "media/" + named.front()).body, "replaced");
    EXPECT_EQ(http("GET", setting("backend.url_pro") + "media/prd/banner/none.png").status, 404);
}

TEST_F(WorldSettingsTest, TheMediaFolderServesNothingOutsideItself) {
    const std::string base = setting("backend.url_pro") + "media/";
    // The path tries to climb out with plain dots here and with encoded ones on the next line;
    // "prd" after that is a folder, not a file.
    EXPECT_EQ(http("GET", base + "prd/../../keys.json").status, 404);
    EXPECT_EQ(http("GET", base + "%2e%2e/keys.json").status, 404);
    EXPECT_EQ(http("GET", base + "prd").status, 404);
    // The file exists and can be fetched with GET, so 405 refuses the method, not the path.
    EXPECT_EQ(http("POST", base + "prd/banner/refund_en.html").status, 405);
}

TEST_F(WorldSettingsTest, AWorldCannotStartOnABusyPort) {
    sim::WorldOptions options;
    options.dataDir = m_dir.path() + "/other";
    options.hashing = sim::HashStrength::Minimal;
    options.gatewayTlsPort =
        static_cast<quint16>(QUrl(QString::fromStdString(setting("gateway.token_host"))).port());
    sim::World second(clock, options);
    QString error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_FALSE(error.isEmpty());
}
