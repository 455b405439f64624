// The window's front end as a module: a headless run, at home as the demo member, maps neither Qt
// Widgets nor the desktop module; a window loads the module with every symbol it needs found in
// the program; and without the module the window does not open and the program says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "app_process.h"
#include "demo_member.h"

namespace {

// The files process `pid` has mapped, as the system lists them.
QString mappedFiles(qint64 pid) {
    QFile maps(QString("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? QString::fromUtf8(maps.readAll()) : QString();
}

// The program with a window on the offscreen platform, in `data`, from the program file `program`.
void startWindowed(QProcess& process, const QString& program, const QString& data,
                   const QProcessEnvironment& environment) {
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments({"--data", data});
    process.start();
}

}  // namespace

TEST(DesktopModuleScenario, HeadlessRunAtHomeMapsNoWidgetLibraryNorTheDesktopModule) {
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    ASSERT_NO_FATAL_FAILURE(scenario::signInAsDemo(app));
    const QString maps = mappedFiles(app.process().processId());
    ASSERT_TRUE(maps.contains("libQt6Gui")) << "the process's maps were not read";
    EXPECT_FALSE(maps.contains("libQt6Widgets"));
    EXPECT_FALSE(maps.contains("libfrothly_desktop"));
    EXPECT_FALSE(maps.contains("libZXing"));
}

TEST(DesktopModuleScenario, WindowLoadsTheDesktopModuleWithEverySymbolItNeedsAndPaints) {
    QTemporaryDir data;
    QProcess window;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Every symbol is bound at load: one the program does not export fails the load at once.
    environment.insert("LD_BIND_NOW", "1");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    startWindowed(window, FROTHLY_BIN, data.path(), environment);
    // The embedded world's module loads once the window has painted its first frame.
    QString maps;
    for (int wait = 0; wait < 300 && !maps.contains("libfrothly_world"); ++wait) {
        ASSERT_FALSE(window.waitForFinished(100)) << window.readAllStandardError().toStdString();
        maps = mappedFiles(window.processId());
    }
    EXPECT_TRUE(maps.contains("libfrothly_world")) << "no frame was painted in 30 s";
    EXPECT_TRUE(maps.contains("libfrothly_desktop"));
    EXPECT_TRUE(maps.contains("libQt6Widgets"));
    window.kill();
    window.waitForFinished(5000);
}

TEST(DesktopModuleScenario, WindowWithoutTheDesktopModuleSaysSoAndEndsWithAnError) {
    // The program alone in a folder, and no module folder that has the desktop module.
    QTemporaryDir lonely(QFileInfo(FROTHLY_BIN).absolutePath() + "/lonely-XXXXXX"), noModules, data;
    const QString program = lonely.filePath("frothly");
    // A hard link: the program finds its folder through the link to the running file, which a
    // symbolic link would lead back to the build folder.
    std::error_code failed;
    std::filesystem::create_hard_link(FROTHLY_BIN, program.toStdString(), failed);
    ASSERT_FALSE(failed) << failed.message();
    QProcess window;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("FROTHLY_PLUGIN_DIR", noModules.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    startWindowed(window, program, data.path(), environment);
    ASSERT_TRUE(window.waitForFinished(30000));
    EXPECT_EQ(window.exitCode(), 1);
    const QString said = QString::fromUtf8(window.readAllStandardError());
    EXPECT_TRUE(said.contains("libfrothly_desktop.so")) << said.toStdString();
    EXPECT_TRUE(said.contains("--headless")) << said.toStdString();
}
