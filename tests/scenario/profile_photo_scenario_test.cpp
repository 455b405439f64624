// A new profile photo, from the camera to the side menu, against the app's embedded world.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "demo_member.h"

using nlohmann::json;

// Drives the headless app through a whole photo change by JSON commands: sign in, open the profile
// from the menu, take a photo, confirm it. The member info and avatar name read before the change
// are the baseline for the checks after it. The waits and clock advances between taps let each
// screen arrive before the next command aims at it.
TEST(ProfilePhotoScenario, ANewPhotoIsUploadedAndReachesTheSideMenu) {
    // Declared before the app, so it is destroyed after it and the data folder outlasts the
    // process object.
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    scenario::signInAsDemo(app);
    json before = app.send({{"cmd", "state"}, {"field", "MemberInfo"}})["value"];
    // Kept because the name changes with the photo, and the check for the deleted file needs the
    // old one.
    std::string oldAvatar = app.send({{"cmd", "state"}, {"field", "avatar"}})["value"];

    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "menu"}})["ok"], true);
    app.send({{"cmd", "advance"}, {"ms", 400}});
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "menu-profile"}})["ok"], true);
    app.send({{"cmd", "advance"}, {"ms", 400}});
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "avatar"}})["ok"], true);
    auto alerts = app.send({{"cmd", "alerts"}})["alerts"];
    ASSERT_EQ(alerts.size(), 1u) << alerts.dump();
    EXPECT_EQ(alerts[0]["title"], "Add Photo");
    // Button 1 leads to the camera, as the source in the photo command's answer confirms.
    ASSERT_EQ(app.send({{"cmd", "answer"}, {"button", 1}})["ok"], true);
    app.send({{"cmd", "advance"}, {"ms", 200}});

    // Found from the app binary's folder, so the test can run from any working directory.
    QString picture = QFileInfo(FROTHLY_BIN).dir().filePath("resources/assets/avatar-sample.jpg");
    auto taken = app.send({{"cmd", "photo"}, {"path", picture.toStdString()}});
    ASSERT_EQ(taken["ok"], true) << taken.dump();
    EXPECT_EQ(taken["source"], "camera");
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "confirmPhoto"}, {"timeout_ms", 2000}})["ok"], true);
    app.send({{"cmd", "advance"}, {"ms", 1000}});
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "confirm"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 3000}})["ok"], true);
    app.send({{"cmd", "advance"}, {"ms", 3000}});

    json after = app.send({{"cmd", "state"}, {"field", "MemberInfo"}})["value"];
    EXPECT_NE(after["pict"], before["pict"]) << after.dump();
    std::string avatar = app.send({{"cmd", "state"}, {"field", "avatar"}})["value"];
    EXPECT_TRUE(avatar.starts_with("avatar-")) << avatar;
    // The flag stays set until the menu next opens, where it is expected to read false.
    EXPECT_EQ(app.send({{"cmd", "state"}, {"field", "reloadHome"}})["value"], true);
    EXPECT_FALSE(QFile::exists(QDir(data.path()).filePath("documents/" + QString::fromStdString(oldAvatar))));

    // The menu opens with its header rebuilt: the new picture is fetched under the new name.
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "menu"}})["ok"], true);
    app.send({{"cmd", "advance"}, {"ms", 2000}});
    EXPECT_EQ(app.send({{"cmd", "state"}, {"field", "reloadHome"}})["value"], false);
    EXPECT_TRUE(QFile::exists(QDir(data.path()).filePath("documents/" + QString::fromStdString(avatar))));
    EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
    EXPECT_TRUE(app.process().waitForFinished(10000));
}
