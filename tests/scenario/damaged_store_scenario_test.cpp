// The app's own store damaged between two runs: the app still starts, in Thai and signed out,
// says once that the store was reset, keeps the damaged file aside, and loses nothing else of its
// data folder (device identifier, the world's keys and members).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <nlohmann/json.hpp>

#include "member_road.h"

using nlohmann::json;

namespace {

// A file that cannot be opened gives the same empty bytes as an empty one, so a missing copy shows
// up below as a failed comparison rather than as an error here.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncating matters for the shorter damage: half a store written over the whole one must not keep
// the old tail. A failed ASSERT leaves only this helper, so the caller wraps it in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every file under `folder` but the store itself, by its path inside the folder.
std::map<QString, QByteArray> filesBeside(const QString& folder, const QString& store) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The store is left out by plain text comparison, which works because both paths start
        // with the same `folder` text. Keys are relative, such as "world/keys.json", so two
        // snapshots can be compared entry by entry.
        if (path != store) files[QDir(folder).relativeFilePath(path)] = contents(path);
    }
    return files;
}

// One way to spoil the store. A lambda without captures converts to the plain function pointer,
// and `name` becomes the end of the test's name, so it has to be unique and made of letters and
// digits.
struct Damage {
    const char* name;
    QByteArray (*apply)(const QByteArray& store);
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

const Damage kDamages[] = {
    {"GarbageBytes", [](const QByteArray&) { return QByteArray(8192, '\x9c'); }},
    {"CutInHalf", [](const QByteArray& store) { return store.left(store.size() / 2); }},
};

class DamagedStoreScenario : public testing::TestWithParam<Damage> {};

TEST_P(DamagedStoreScenario, AppStartsInThaiSaysOnceTheStoreWasResetAndKeepsTheRestOfItsData) {
    QTemporaryDir data;
    const QString store = data.path() + "/documents/data.db";
    {
        AppProcess app({"--headless", "--drive", "--data", data.path()});
        ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}})["ok"], true);
        // A member registered in the first run lives in the world's data, not in the app's store,
        // so signing in as the same member after the damage shows that the world's data survived.
        const json registered = road::backendCall(app, "memberregister",
                                                  {{"username", "bua"},
                                                   {"email", "bua@example.test"},
                                                   {"password", "bua-pass-1234"},
                                                   {"lang", "en"}});
        ASSERT_EQ(registered.value("Status", ""), "success") << registered.dump();
        ASSERT_NO_FATAL_FAILURE(road::signIn(app, "bua", "bua-pass-1234"));
        ASSERT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
        // The process must have ended before the store is read and overwritten; a running app
        // could still write to it.
        ASSERT_TRUE(app.process().waitForFinished(10000));
    }
    const QByteArray damaged = GetParam().apply(contents(store));
    ASSERT_NO_FATAL_FAILURE(write(store, damaged));
    // Taken after the damage and before the next start, so any difference found later comes from
    // that start.
    const auto kept = filesBeside(data.path(), store);
    ASSERT_TRUE(kept.count("device-id"));
    ASSERT_TRUE(kept.count("world/keys.json"));

    AppProcess app({"--headless", "--drive", "--data", data.path()});
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}})["ok"], true);
    EXPECT_EQ(app.send({{"cmd", "state"}, {"field", "lang"}})["value"], "th");
    int resets = 0, troubles = 0;
    const json console = app.send({{"cmd", "console"}});
    for (const auto& line : console["lines"]) {
        const std::string text = line.is_string() ? line.get<std::string>() : "";
        // Each comparison adds 0 or 1, so a line counts once however often it holds the text.
        resets += text.find("The store was reset") != std::string::npos;
        troubles += text.find("DB Error") != std::string::npos;
    }
    EXPECT_EQ(resets, 1) << console.dump();
    EXPECT_EQ(troubles, 1);
    EXPECT_EQ(contents(store + ".damaged"), damaged);
    const auto after = filesBeside(data.path(), store);
    // Only files known before the start are checked; new ones, such as the store's ".damaged"
    // copy, are allowed.
    for (const auto& [path, bytes] : kept) {
        ASSERT_TRUE(after.count(path)) << path.toStdString() << " was lost";
        if (!path.startsWith("world/"))
            EXPECT_EQ(after.at(path), bytes) << path.toStdString();  // the world's change as it runs
    }
    EXPECT_EQ(after.at("world/keys.json"), kept.at("world/keys.json"));

    // The world behind the app kept its members; the new store keeps what the app writes again.
    ASSERT_NO_FATAL_FAILURE(road::signIn(app, "bua", "bua-pass-1234"));
    ASSERT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
    ASSERT_TRUE(app.process().waitForFinished(10000));
    // A third start opens the store that replaced the damaged one; no "DB Error" line means the
    // reset was not repeated.
    AppProcess again({"--headless", "--drive", "--data", data.path()});
    ASSERT_EQ(again.send({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}})["ok"], true);
    EXPECT_EQ(road::consoleCount(again, "DB Error"), 0);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedStoreScenario, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
