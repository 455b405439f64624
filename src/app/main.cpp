// Start-up in its fixed order, and the process-wide listeners it installs.
#include "main.h"

#include "class/connector.h"
#include "class/db.h"
#include "class/myapp.h"
#include "class/mywallet.h"
#include "class/omise.h"
#include "class/payment_on_view.h"
#include "class/popup_mod.h"
#include "codecolor.h"
#include "config.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "lib_console.h"
#include "lib_facebook.h"
#include "lib_language.h"
#include "lib_location.h"
#include "lib_runtime.h"
#include "lib_scanner.h"
#include "lib_util_time.h"
#include "services/location.h"
#include "services/push.h"
#include "services/realtime_client.h"
#include "services/realtime_config.h"
#include "view/scenes.h"

namespace app {

namespace {

void setThemeColours() {
    myapp.themeColor = codecolor("#F4BA1C");
    myapp.zelyellow = codecolor("#FFDE16");
    myapp.b2 = codecolor("#26F1E8");
    myapp.dark2 = codecolor("#403806");
    myapp.dark3 = codecolor("#0E0E23");
    myapp.dark4 = codecolor("#101820");
    myapp.dark7 = codecolor("#262626");
    myapp.grey1 = codecolor("#E3E3E3");
    myapp.grey2 = codecolor("#F2F2F2");
    myapp.grey4 = codecolor("#8C8C8C");
    myapp.oce = codecolor("#BF1304");
    myapp.pasRed = codecolor("#FB6244");
}

void setFonts() {
    myapp.newFontBold = "SukhumvitSet-SemiBold";
    myapp.mainFontBold = "SukhumvitSet-SemiBold";
    myapp.mainFontBold2 = "ThaiSansNeue-Light";
    myapp.mainFont = "ThaiSansNeue-UltraLight";
    myapp.mainFontBoldSize = 18;
    myapp.numFont = "Roboto-Regular";
    myapp.numFont2 = "Roboto-Bold";
    myapp.numberFont = "Antonio-Regular";
}

void onPushNotification(const services::PushNotification& n) {
    const auto& data = n.additionalData;
    if (!data.is_object() || !data.contains("update")) return;
    const auto& update = data["update"];
    // Only the number 3 reloads; the text "3" does not.
    if (!update.is_number() || update.get<double>() != 3) return;
    if (myapp.Dashboard) myapp.Dashboard->reload(std::nullopt);
    if (auto payment = data.find("payment"); payment != data.end()) paymentArrived(*payment);
}

void onSystemEvent(const engine::SystemEvent& e) {
    if (e.type != "applicationResume") return;
    if (rt().scenes().currentName() != "homepage") return;
    pm.clearAll();  // also clears popupShow
    if (!myapp.Dashboard) return;
    myapp.Dashboard->reload(2);
    mywallet.updateAll();
}

void showSplashThenLanding(engine::Runtime& runtime) {
    double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
    auto splash = engine::Image::create(runtime.assets(), kSplashPicture, engine::Folder::Resource, w,
                                        w * (h / w));
    splash->setPosition(w / 2, h / 2);
    runtime.stage().overlay()->insert(splash);
    runtime.timers().performWithDelay(1000, [splash](const engine::TimerEvent&) {
        splash->removeSelf();
        rt().scenes().gotoScene("landing", {.effect = engine::SceneEffect::None, .time = 400});
    });
}

}  // namespace

void startUp(engine::Runtime& runtime, const Settings& settings, StartServices services) {
    // 1. The app state and the colour function; the status bar is translucent on phones.
    setRuntime(&runtime);
    setConsole(&runtime.console());
    setHttp(&services.http);
    setFacebook(&services.facebook);
    setScanner(&services.scanner);
    setLocation(&services.location);
    setWallClock([&runtime] { return runtime.clock().wallSeconds(); });
    myapp = MyApp{};
    clearPaymentOnView();  // a bill of an earlier start in this process is no longer on view

    // 2. Dictionary and utilities are plain functions; the store opens "data.db" now.
    setDb(
        std::make_unique<Db>(runtime.console(), services.secureStore, runtime.assets().folders().documents));

    // 3. Initial fields.
    const auto& device = runtime.system().info();
    myapp.avatar = "myavatar.png";
    myapp.lang = "th";
    myapp.policy.reset();
    myapp.buildMode = settings.buildMode;
    myapp.os = device.platform;
    myapp.MemberInfo = json::object();
    myapp.userInfo = json::object();
    myapp.session_token = std::string();
    myapp.connector.clear();

    // 4. On Android the API level decides the immersive mode (the desktop has no system bars).
    myapp.andriodlevel = device.androidApiLevel;

    // 5. The popup manager `pm`; its refund page is on the production back-end in every mode.
    loadPopupManager(settings.backendUrlPro);

    // 6. Screen classes.
    const auto& options = runtime.options();
    myapp.underSize = underSizeFor(runtime.stage().contentWidth());
    myapp.reso = resoFor(options.pixelWidth, options.pixelHeight);

    // 7. Theme colours. 8. Settings for the build mode.
    setThemeColours();
    myapp.phone = settings.supportPhone;
    myapp.auKey = settings.backendAuthKey;
    myapp.ApiURL = settings.buildMode == "dev" ? settings.backendUrlDev : settings.backendUrlPro;
    myapp.OneSignal_ios = settings.oneSignalIos;
    myapp.OneSignal_android = settings.oneSignalAndroid;
    omise::configure({settings.gatewayTokenHost, settings.gatewayPublicKeyLive, settings.gatewayPublicKeyTest,
                      settings.gatewayWebsite});

    // The machine link: one real-time client for every machine channel.
    std::string realtimeError;
    auto realtime = services::realtimeConfigFromSettings(settings.all, device.deviceId,
                                                         "Frothly-CPP/" + myapp.app_version, realtimeError);
    if (realtime) setMachineLink(services::RealtimeClient::create(runtime, services.http, *realtime));
    else console().print("Machine link not started: " + realtimeError);

    // 9. Versions, fonts and the device identifier.
    myapp.version = "V" + myapp.app_version + " " + myapp.buildMode + " Build " + myapp.build;
    setFonts();
    myapp.deviceID = device.deviceId;

    // 10. The wallet figures, with no label registered yet.
    mywallet = MyWallet{};

    registerScenes(runtime.scenes());

    // 11. The splash, then `landing` after 1000 ms (15).
    showSplashThenLanding(runtime);

    // 12. Language: stored, or "th" stored on the first start, once the splash is painted: the
    // first frame need not wait for the disk.
    if (auto stored = db().GET_DATA("lang")) {
        myapp.lang = *stored;
    } else {
        myapp.lang = "th";
        runtime.afterFirstFrame([] {
            if (!db().GET_DATA("lang")) db().SET_DATA("lang", "th");
        });
    }

    // 13. Push service and its identifier handler.
    services.push.start(myapp.OneSignal_ios, myapp.OneSignal_android, onPushNotification);
    services.push.setIdHandler([](const std::string& userId, const std::string&) { myapp.pushID = userId; });

    // 14. One location fix.
    auto listenerId = std::make_shared<int>(0);
    auto& location = services.location;
    *listenerId = location.addListener([listenerId, &location](const services::LocationEvent& e) {
        if (e.error) {
            rt().natives().showAlert("GPS Location Error", e.errorMessage, {dict("ok")});
            return;
        }
        myapp.location.lat = e.latitude;
        myapp.location.lon = e.longitude;
        location.removeListener(*listenerId);
    });

    // 16. System events, the back key, and errors nothing caught.
    runtime.system().addSystemListener(onSystemEvent);
    runtime.system().addSystemListener([](const engine::SystemEvent& e) {
        if (e.type == "applicationExit") db().close();
    });
    if (device.platform == "android" || device.platform == "winphone") {
        runtime.system().addKeyListener([](const engine::KeyEvent& e) {
            if (e.keyName == "back") rt().natives().setKeyboardFocus(nullptr);
            return true;
        });
    }
    runtime.system().setErrorListener([](const std::string& message) {
        console().print("Handling the unhandled error");
        console().print(message);
        return true;
    });
}

}  // namespace app
