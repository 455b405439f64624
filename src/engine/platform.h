// The process's platform: the Qt application, the data and resource folders, the stable device
// identifier, and the loop that runs a runtime (window, headless clock, or the driver).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.h"

class QGuiApplication;

namespace engine {

// Makes the Qt application of a process that opens a window: the desktop module does, as that
// application has widgets.
class WindowedApplicationMaker {
public:
    virtual ~WindowedApplicationMaker() = default;
    // Made before any other Qt object; Qt keeps argc and argv for the application's life.
    virtual std::unique_ptr<QGuiApplication> makeApplication(int& argc, char** argv) = 0;
};

class Platform {
public:
    // Creates the Qt application with the program's name and Qt's own options only (the app's
    // options never reach Qt's parser): `windowed`'s for a window; without it, headless, a plain
    // one on the offscreen platform, which loads no widget library.
    Platform(const std::string& program, const std::vector<std::string>& qtOptions,
             WindowedApplicationMaker* windowed);
    ~Platform();

    // The app folders under a data folder; empty when it cannot be created or written (the
    // error then says why).
    static Folders makeFolders(const std::string& dataDir, const std::string& resourceDir,
                               std::string& error);
    // The default data folder of this user, and the shipped resources beside the program.
    static std::string defaultDataDir();
    static std::string defaultResourceDir();
    // A random identifier made once per data folder and kept in it.
    static std::string deviceIdentifier(const std::string& dataDir);

    // Live: the window's loop until it closes. Headless without the driver: the frame clock
    // follows real time until the exit event.
    int exec(Runtime& rt);
    // Ends exec (and the driver's loop) after the current event.
    static void quit();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
