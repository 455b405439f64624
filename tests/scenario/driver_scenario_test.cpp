// The app as a whole process: started headless under the driver on its embedded world, it shows
// the splash and then landing; bad command lines and settings stop it before anything opens.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "app_process.h"

using nlohmann::json;

TEST(DriverScenario, StartsOnTheEmbeddedWorldAndHandsOverToLanding) {
    QTemporaryDir data;
    // Both sizes run on one data folder, so the second pass starts on what the first left there.
    // That is why each pass quits and waits for the process to end before the next one opens the
    // folder.
    for (const QString device : {"750x1334", "640x960"}) {
        AppProcess app({"--headless", "--drive", "--data", data.path(), "--device", device});
        EXPECT_EQ(app.send({{"cmd", "scene"}})["scene"], "");
        auto waited = app.send({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}});
        ASSERT_EQ(waited["ok"], true) << waited.dump();
        // Landing must not come at once: at least a second of waiting has to pass before it shows.
        EXPECT_GE(waited["waited_ms"].get<int>(), 1000);
        auto display = app.send({{"cmd", "display"}});
        std::string shot = (data.path() + "/shot.png").toStdString();
        auto saved = app.send({{"cmd", "screenshot"}, {"path", shot}});
        ASSERT_EQ(saved["ok"], true) << saved.dump();
        QImage image(QString::fromStdString(shot));
        // QImage stays null when the file is missing or cannot be decoded, so this checks the
        // written picture and not just the driver's answer.
        ASSERT_FALSE(image.isNull());
        double scale = display["scale"];
        // The picture is the content area in device pixels. The product may be fractional, so it
        // is rounded to the nearest whole pixel, as 333.5 would become 334.
        EXPECT_EQ(image.width(), std::lround(display["contentWidth"].get<double>() * scale));
        EXPECT_EQ(image.height(), std::lround(display["contentHeight"].get<double>() * scale));
        // A picture of the right size could still be blank; a centre pixel that is not black shows
        // that something was drawn.
        EXPECT_NE(image.pixel(image.width() / 2, image.height() / 2), QColor(Qt::black).rgb());
        auto world = app.send({{"cmd", "world"}});
        EXPECT_NE(world["world"].value("backend.url_pro", ""), "");
        EXPECT_EQ(app.send({{"cmd", "state"}, {"field", "lang"}})["value"], "th");
        // An unknown command gets a refusal and does not end the program: the commands after it
        // are still answered.
        EXPECT_EQ(app.send({{"cmd", "nonsense"}})["ok"], false);
        // Nothing has opened the scanner on landing.
        auto scan = app.send({{"cmd", "scan"}, {"text", "W-1"}});
        EXPECT_EQ(scan["ok"], false);
        EXPECT_EQ(scan["error"], "no QR scanner is open");
        EXPECT_EQ(app.send({{"cmd", "scan"}, {"cancel", true}})["ok"], false);
        // A scan with neither a text nor a cancel is refused too.
        EXPECT_EQ(app.send({{"cmd", "scan"}})["ok"], false);
        EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
        EXPECT_TRUE(app.process().waitForFinished(10000));
        EXPECT_EQ(app.process().exitCode(), 0);
    }
}

// The world's database file serves as the sign that its services run: absent after the first
// frame, present after the second. The order of the steps is the test, so no other command that
// moves time may come between them.
TEST(DriverScenario, TheFirstFrameComesBeforeTheWorldWhichThenAnswersWhatTheAppAskedAtStart) {
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    const QString database = data.path() + "/world/backend.sqlite";
    // At 60 frames a second a frame lasts about 16.7 ms, so 17 ms is just enough for one.
    ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 17}})["ok"], true);
    EXPECT_EQ(app.send({{"cmd", "paint"}})["width"], 750);
    EXPECT_FALSE(QFileInfo::exists(database)) << "the world's services started before the first frame";
    ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 17}})["ok"], true);
    EXPECT_TRUE(QFileInfo::exists(database));
    // The push poll the app sent at start-up waited for the world, which holds it now: the
    // frames run at once, without the line of a world that does not answer.
    auto waited = app.send({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}});
    ASSERT_EQ(waited["ok"], true) << waited.dump();
    const std::string console = app.send({{"cmd", "console"}}).dump();
    // Both phrases are searched in the whole console dump, which is printed on failure to show
    // what the app reported instead.
    EXPECT_EQ(console.find("has not answered"), std::string::npos) << console;
    EXPECT_EQ(console.find("did not start"), std::string::npos) << console;
    EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
}

// Qt has a `platform` option of its own that picks a window system plugin. Were the program's
// option passed on, Qt would look for a plugin called "ios" and the start would fail, so the error
// output is added to the message below.
TEST(DriverScenario, StartsAsAnIosPhoneWhoseOptionsNeverReachQt) {
    QTemporaryDir data;
    AppProcess app(
        {"--headless", "--drive", "--data", data.path(), "--platform", "ios", "--device", "1242x2688"});
    auto waited = app.send({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}});
    ASSERT_EQ(waited["ok"], true) << waited.dump() << app.process().readAllStandardError().toStdString();
    EXPECT_EQ(app.send({{"cmd", "state"}, {"field", "os"}})["value"], "ios");
    // The status bar height follows from the chosen platform and device size, which shows that
    // both options reached the app.
    EXPECT_EQ(app.send({{"cmd", "display"}})["statusBarHeight"], 44);
    EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
    EXPECT_TRUE(app.process().waitForFinished(10000));
    EXPECT_EQ(app.process().exitCode(), 0);
}

TEST(DriverScenario, BadStartsStopWithAMessageNamingTheProblem) {
    QTemporaryDir dir;
    QFile ini(dir.path() + "/bad.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // `url_dev` is left out although the build mode is "pro": the start must name the missing key
    // even when the mode points to the other address.
    ini.write("[app]\nbuild_mode = pro\n[backend]\nurl_pro = https://x.example/apis/\n");
    ini.close();
    // Complete settings but for an authority file that is not there.
    QFile untrusting(dir.path() + "/untrusting.ini");
    ASSERT_TRUE(untrusting.open(QIODevice::WriteOnly));
    untrusting.write(
        "[app]\nbuild_mode = dev\n[backend]\nurl_pro = https://x.example/apis/\n"
        "url_dev = https://x.example/apis/\nauth_key = AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"
        "[support]\nphone = 020000000\n[pubnub]\norigin = https://rt.example\n"
        "publish_key = pub\nsubscribe_key = sub\n[gateway]\ntoken_host = https://vault.example\n"
        "public_key_live = pkey_live\npublic_key_test = pkey_test\nwebsite = https://www.example\n"
        "ca_file = " +
        dir.path().toUtf8() + "/missing-ca.pem\n");
    untrusting.close();
    // An ordinary file where a folder is needed: no "sub" can be created beneath it, so the data
    // folder cannot be made.
    QFile blocker(dir.path() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The arguments of one start, the exit code it must end with and a text its error output must
    // contain.
    struct Case {
        QStringList args;
        int exitCode;
        QString mentions;
    };
    // Exit code 2 stands for a command line that cannot be accepted, 1 for settings or a data
    // folder that cannot be used. Each expected text is the option, key or file at fault, so a
    // general failure message would not pass.
    const Case cases[] = {
        {{"--headless", "--bogus"}, 2, "--bogus"},
        {{"--headless", "--device", "big"}, 2, "--device"},
        {{"--headless", "--config", ini.fileName()}, 1, "backend.url_dev"},
        {{"--headless", "--config", dir.path() + "/missing.ini"}, 1, "missing.ini"},
        {{"--headless", "--config", untrusting.fileName()}, 1, "gateway.ca_file"},
        {{"--headless", "--data", blocker.fileName() + "/sub"}, 1, "--data"},
    };
    // These starts leave out `--drive` and send no commands: the program has to end by itself, and
    // one that kept running would fail at the 30 second limit.
    for (const auto& c : cases) {
        AppProcess app(c.args);
        ASSERT_TRUE(app.process().waitForFinished(30000)) << c.args.join(" ").toStdString();
        EXPECT_EQ(app.process().exitCode(), c.exitCode) << c.args.join(" ").toStdString();
        EXPECT_TRUE(QString::fromUtf8(app.process().readAllStandardError()).contains(c.mentions))
            << c.args.join(" ").toStdString();
    }
}
