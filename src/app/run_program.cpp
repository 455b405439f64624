// The process: command line and configuration first (a bad one stops before any window), then
// the platform, the runtime, start-up, and the window, the driver or the headless clock.
#include <cstdio>
#include <iostream>

#include "class/connector.h"
#include "class/db.h"
#include "command_line.h"
#include "config.h"
#include "driver_commands.h"
#include "engine/desktop/desktop_window.h"
#include "engine/driver.h"
#include "engine/http_qt.h"
#include "engine/platform.h"
#include "engine/runtime.h"
#include "main.h"
#include "services/facebook.h"
#include "services/location.h"
#include "services/push.h"
#include "services/qr_scanner_desktop.h"
#include "services/secure_store.h"

namespace app {

namespace {

// Turns a command line into a running app and its exit code. Settings come either from a file,
// read before the platform exists, or from the embedded world, which needs the runtime's clock;
// both paths fill the same optional. The services are locals handed to startUp, so they are
// destroyed in reverse order when runProgram returns, before the runtime declared above them. The
// ways to run differ in who drives the runtime and meet again at the closing steps. Early failures
// go through fail: 2 for a bad command line, 1 for what follows.
int fail(const std::string& message, int code) {
    std::fprintf(stderr, "frothly: %s\n", message.c_str());
    return code;
}

// Has three outcomes. Unless both keys are set, the default pair is used and a lone latitude is
// ignored. Two numbers give that pair. Text that std::stod cannot read, such as "location.lat =
// off", throws and gives nullopt, so the location service is built without a position.
std::optional<std::pair<double, double>> configuredPosition(const Settings& s) {
    auto lat = s.all.find("location.lat"), lon = s.all.find("location.long");
    if (lat == s.all.end() || lon == s.all.end()) return std::pair{13.7563, 100.5018};  // Bangkok
    try {
        return std::pair{std::stod(lat->second), std::stod(lon->second)};
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

int runProgram(int argc, char** argv, const WorldLink& world) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = parseCommandLine(args, error);
    if (!cl) return fail(error + "\n" + usageText(), 2);
    if (cl->help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    // Stays empty when no configuration file was named; that emptiness is what later selects the
    // embedded world.
    std::optional<Settings> settings;
    if (!cl->configFile.empty()) {
        settings = loadSettingsFile(cl->configFile, error);
        if (!settings) return fail(error, 1);
    }

    engine::Platform platform(argc, argv, cl->headless);
    std::string dataDir = cl->dataDir.empty() ? engine::Platform::defaultDataDir() : cl->dataDir;
    auto folders = engine::Platform::makeFolders(dataDir, engine::Platform::defaultResourceDir(), error);
    // makeFolders reports failure by an empty documents path, with the reason in `error`.
    if (folders.documents.empty()) return fail(error, 1);

    engine::RuntimeOptions options;
    options.headless = cl->headless;
    options.pixelWidth = cl->pixelWidth;
    options.pixelHeight = cl->pixelHeight;
    // Computed before the status bar height, which depends on the content width as well as on the
    // pixel size.
    auto area = contentAreaFor(cl->pixelWidth, cl->pixelHeight);
    options.contentWidth = area.width;
    options.contentHeight = area.height;
    options.folders = folders;
    options.device.platform = cl->platform;
    options.device.simulator = true;
    options.device.statusBarHeight =
        statusBarHeightFor(cl->platform, cl->pixelWidth, cl->pixelHeight, options.contentWidth);
    options.device.deviceId = engine::Platform::deviceIdentifier(dataDir);
    engine::Runtime runtime(options);
    // The embedded world runs on the runtime's clock: it stops before the runtime goes.
    struct StopWorld {
        const WorldLink& link;
        ~StopWorld() {
            // Runs on each return from here on, even when a configuration file was used and start
            // was never called, or when start failed. So stop must cope with a world that is not
            // running.
            if (link.stop) link.stop();
        }
    } stopWorld{world};
    runtime.assets().loadFonts();

    // Left empty when a file gave the settings; the "world" command below answers with an error in
    // that case. It is declared out here because that command holds it by reference.
    std::map<std::string, std::string> worldSettings;
    if (!settings) {
        if (!world.start) return fail("no configuration file and no embedded world", 1);
        auto values = world.start(runtime, dataDir + "/world", error);
        if (!values) return fail("the embedded world did not start: " + error, 1);
        worldSettings = *values;
        settings = settingsFromValues(*values, error);
        if (!settings) return fail("the embedded world gave unusable settings: " + error, 1);
    }

    engine::QtHttpClient httpClient(runtime);
    auto secure = services::makeKeychainStore(dataDir, runtime.console());
    auto pushUrl = settings->all.find("push.url");
    services::LocalPushService push(runtime, options.device.deviceId, &httpClient,
                                    pushUrl == settings->all.end() ? "" : pushUrl->second);
    services::LocalFacebookLogin facebook(runtime, services::facebookIdentityFromSettings(settings->all));
    services::FixedLocationService location(runtime, configuredPosition(*settings));
    // Headless, the driver answers the scanner; on the desktop a dialog does.
    services::HeadlessQrScanner headlessScanner;
    services::DesktopQrScanner desktopScanner(runtime);
    // The two scanners are separate types, so the cast gives the conditional their common base to
    // refer to.
    services::QrScanner& scanner = cl->headless ? static_cast<services::QrScanner&>(headlessScanner) : desktopScanner;
    startUp(runtime, *settings, {push, facebook, location, *secure, scanner, httpClient});

    int result = 0;
    // Driving is tested first, so it wins over headless and opens no window: commands come from
    // standard input and answers go to standard output.
    if (cl->drive) {
        engine::Driver driver(runtime);
        addDriverCommands(driver, push, headlessScanner);
        driver.addCommand("world", [&worldSettings](const nlohmann::json&) {
            if (worldSettings.empty())
                return nlohmann::json{{"ok", false}, {"error", "no embedded world (started with --config)"}};
            return nlohmann::json{{"ok", true}, {"world", worldSettings}};
        });
        result = driver.run(std::cin, std::cout);
    } else if (cl->headless) {
        result = platform.exec(runtime);
    } else {
        engine::DesktopWindow window(runtime);
        window.show();
        result = platform.exec(runtime);
    }
    // Closed before the pointer is cleared, since db() is how it is reached here.
    db().close();
    setDb(nullptr);  // before the secure store and the runtime it uses go
    setMachineLink(nullptr);
    return result;
}

}  // namespace app
