// The process: command line and configuration first (a bad one stops before any window), then
// the platform, the runtime, start-up, and the window, the driver or the headless clock.
#include <cstdio>
#include <iostream>

#include "run_program.h"

#include "class/connector.h"
#include "class/db.h"
#include "command_line.h"
#include "config.h"
#include "desktop_front_end.h"
#include "driver_commands.h"
#include "embedded_world.h"
#include "engine/driver.h"
#include "engine/http_qt.h"
#include "engine/picture_read_ahead.h"
#include "engine/platform.h"
#include "engine/runtime.h"
#include "main.h"
#include "services/facebook.h"
#include "services/location.h"
#include "services/push.h"
#include "services/qr_scanner.h"
#include "services/secure_store.h"
#include "world_command.h"

namespace launcher {

namespace {

// Returns the code it is given so that a caller can report and leave in one statement: 2 for a bad
// command line, 1 for later failures.
int fail(const std::string& message, int code) {
    std::fprintf(stderr, "frothly: %s\n", message.c_str());
    return code;
}

// The default place is used unless both keys are present, so a latitude alone is ignored. Keys
// that are present but not numbers make std::stod throw, and the result is then no position at all
// rather than the default.
std::optional<std::pair<double, double>> configuredPosition(const app::Settings& s) {
    auto lat = s.all.find("location.lat"), lon = s.all.find("location.long");
    if (lat == s.all.end() || lon == s.all.end()) return std::pair{13.7563, 100.5018};  // Bangkok
    try {
        return std::pair{std::stod(lat->second), std::stod(lon->second)};
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

int runProgram(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = app::parseCommandLine(args, error);
    if (!cl) return fail(error + "\n" + app::usageText(), 2);
    if (cl->help) {
        std::fputs(app::usageText().c_str(), stdout);
        return 0;
    }
    std::optional<app::Settings> settings;
    if (!cl->configFile.empty()) {
        settings = app::loadSettingsFile(cl->configFile, error);
        if (!settings) return fail(error, 1);
    }

    // A window needs the desktop module, which makes the widget application too: it loads first.
    std::unique_ptr<DesktopModule> desktop;
    if (!cl->headless) {
        desktop = loadDesktopModule(error);
        if (!desktop) return fail(error, 1);
    }
    engine::Platform platform(argc > 0 ? argv[0] : "frothly", cl->qtOptions, desktop.get());
    const std::string resourceDir = engine::Platform::defaultResourceDir();
    // The splash's picture decodes while the app starts.
    engine::PictureReadAhead splash(resourceDir + "/" + app::kSplashPicture, cl->pixelWidth, cl->pixelHeight);
    std::string dataDir = cl->dataDir.empty() ? engine::Platform::defaultDataDir() : cl->dataDir;
    auto folders = engine::Platform::makeFolders(dataDir, resourceDir, error);
    if (folders.documents.empty()) return fail(error, 1);

    engine::RuntimeOptions options;
    options.headless = cl->headless;
    options.pixelWidth = cl->pixelWidth;
    options.pixelHeight = cl->pixelHeight;
    auto requested = app::contentAreaFor(cl->pixelWidth, cl->pixelHeight);
    options.requestedWidth = requested.width;
    options.requestedHeight = requested.height;
    auto reported = app::reportedAreaFor(cl->pixelWidth, cl->pixelHeight, cl->density);
    options.contentWidth = reported.width;
    options.contentHeight = reported.height;
    options.folders = folders;
    options.device.platform = cl->platform;
    options.device.simulator = true;
    options.device.statusBarHeight = app::statusBarHeightFor(cl->platform, cl->pixelWidth, cl->pixelHeight);
    options.device.deviceId = engine::Platform::deviceIdentifier(dataDir);
    engine::Runtime runtime(options);
    // The embedded world runs on the runtime's clock: it stops before the runtime goes.
    struct StopWorld {
        ~StopWorld() { stopEmbeddedWorld(); }
    } stopWorld;
    runtime.assets().loadFonts();

    WorldSettings worldSettings;
    if (!settings) {
        auto values = reserveEmbeddedWorld(runtime, dataDir + "/world", error);
        if (!values) return fail("the embedded world did not start: " + error, 1);
        worldSettings = *values;
        values->erase(kOperatorKeySetting);
        settings = app::settingsFromValues(*values, error);
        if (!settings) return fail("the embedded world gave unusable settings: " + error, 1);
    }

    // The embedded world's authority is trusted once it serves.
    if (worldSettings.empty() && !settings->gatewayCaFile.empty() &&
        !runtime.trustedAuthorities().addFile(settings->gatewayCaFile, error))
        return fail("setting gateway.ca_file: " + error, 1);
    engine::QtHttpClient httpClient(runtime);
    auto pushUrl = settings->all.find("push.url");
    services::LocalPushService push(runtime, options.device.deviceId, &httpClient,
                                    pushUrl == settings->all.end() ? "" : pushUrl->second);
    if (!worldSettings.empty()) {
        // The splash needs no world: its services start once the first frame is painted.
        runtime.afterFirstFrame([&runtime] {
            std::string why;
            if (!serveEmbeddedWorld(runtime, why))
                runtime.console().print("The embedded world did not start: " + why);
        });
        // The embedded world has nothing left to do for the app when every exchange still out is
        // a subscribe or push poll it holds or a request an operator's fault holds unanswered;
        // before it serves, it has nothing to do yet.
        runtime.setSettledCheck([&httpClient, uuid = options.device.deviceId, pushId = push.userId()] {
            if (embeddedWorldWaitingToServe()) return true;
            size_t polls = httpClient.longPollCount();
            return httpClient.pendingCount() == polls + embeddedWorldHungRequests() &&
                   polls <= embeddedWorldHeldPolls(uuid, pushId);
        });
    }
    auto secure = services::makeKeychainStore(dataDir, runtime.console());
    services::LocalFacebookLogin facebook(runtime, services::facebookIdentityFromSettings(settings->all));
    services::FixedLocationService location(runtime, configuredPosition(*settings));
    // Headless, the driver answers the scanner; on the desktop a dialog does.
    services::HeadlessQrScanner headlessScanner;
    std::unique_ptr<DesktopFrontEnd> frontEnd = desktop ? desktop->makeFrontEnd(runtime) : nullptr;
    services::QrScanner& scanner = frontEnd ? frontEnd->qrScanner() : headlessScanner;
    app::startUp(runtime, *settings, {push, facebook, location, *secure, scanner, httpClient});

    int result = 0;
    if (cl->drive) {
        engine::Driver driver(runtime);
        app::addDriverCommands(driver, push, headlessScanner);
        driver.addCommand("world", [&](const nlohmann::json& cmd) {
            return worldCommand(cmd, runtime, dataDir + "/world", worldSettings);
        });
        result = driver.run(std::cin, std::cout);
    } else if (cl->headless) {
        result = platform.exec(runtime);
    } else {
        frontEnd->showWindow();
        result = platform.exec(runtime);
    }
    app::db().close();
    app::setDb(nullptr);  // before the secure store and the runtime it uses go
    app::setMachineLink(nullptr);
    return result;
}

}  // namespace launcher
