// A phone started as the program starts it (start-up, the splash, then landing) with stand-in
// services, the built pictures and fonts, and a scripted back-end; it can be stopped and started
// again on the same store and keychain, like a second launch. Tests drive it as a member would.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "class/db.h"
#include "class/myapp.h"
#include "engine/driver.h"
#include "engine/http_fake.h"
#include "engine/runtime.h"
#include "engine/text.h"
#include "lib_language.h"
#include "main.h"
#include "services/facebook.h"
#include "services/location.h"
#include "services/push.h"
#include "services/secure_store.h"
#include "stand_in_services.h"
#include "test_dir.h"

namespace app {

// What the phone is: its platform, and the Facebook identity of its stand-in login service.
struct PhoneSetup {
    std::string platform = "ios";
    bool simulator = true;
    services::FacebookIdentity facebook;
};

class ScreenFixture : public ::testing::Test, protected StandInServices {
protected:
    static constexpr const char* kApiBase = "https://pro.example/apis/frothlyv1.1/";
    static constexpr int64_t kSceneChangeMs = 450;  // a 400 ms change and a frame or two

    void SetUp() override {
        dir = uniqueTestDir("screen");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "documents");
        std::filesystem::create_directories(dir / "cache");
    }
    void TearDown() override {
        stop();
        std::filesystem::remove_all(dir);
    }

    // Runs start-up; landing comes after the splash (see toLanding).
    void start(const PhoneSetup& phone = {}) {
        engine::RuntimeOptions o;
        o.pixelWidth = 750;
        o.pixelHeight = 1334;
        o.contentWidth = 320;
        o.contentHeight = 570;
        o.folders.documents = (dir / "documents").string();
        o.folders.cache = (dir / "cache").string();
        const char* resources = std::getenv("FROTHLY_RESOURCES");
        o.folders.resource = resources ? resources : "";
        o.device.deviceId = "test-device";
        o.device.platform = phone.platform;
        o.device.simulator = phone.simulator;
        runtime = std::make_unique<engine::Runtime>(o);
        runtime->console().setEcho(false);
        runtime->assets().loadFonts();
        makeStandIns(*runtime, "test-device", phone.facebook);
        settings.supportPhone = "02-000-0000";
        settings.backendUrlPro = "https://pro.example/apis/";
        settings.backendAuthKey = "K";
        startUp(*runtime, settings, standIns());
        driver = std::make_unique<engine::Driver>(*runtime);
    }
    void stop() {
        driver.reset();
        releaseStandIns();
        runtime.reset();
    }
    // The splash's 1000 ms and the change into landing.
    void toLanding() { runtime->advance(1100); }
    void launch(const PhoneSetup& phone = {}) {
        start(phone);
        toLanding();
    }
    void relaunch(const PhoneSetup& phone = {}) {
        stop();
        launch(phone);
    }
    // Stores what an earlier username sign-in left, before landing reads the store.
    void storeSignIn(const std::string& memberType = "1") {
        db().SET_DATA("member_token", "OLDTOKEN");
        db().SET_DATA("member_username", "ploy");
        db().SET_DATA("member_pass", "secret1");
        db().SET_DATA("member_type", memberType);
    }

    // Driving.
    nlohmann::json drive(const nlohmann::json& command) { return driver->execute(command.dump()); }
    bool tap(const std::string& textOrName) {
        return drive({{"cmd", "tap"}, {"text", textOrName}})["ok"] == true;
    }
    void tapAt(double x, double y) { drive({{"cmd", "tap"}, {"x", x}, {"y", y}}); }
    // Types into the live text field of that test name, as the member would (focus, then text).
    bool type(const std::string& fieldName, const std::string& text) {
        auto entry = field(fieldName);
        return entry && drive({{"cmd", "type"}, {"field", entry->id()}, {"text", text}})["ok"] == true;
    }
    std::shared_ptr<engine::TextField> field(const std::string& name) const {
        for (const auto& f : runtime->natives().fields())
            if (f->testName() == name) return f;
        return nullptr;
    }
    bool answerAlert(int button) { return drive({{"cmd", "answer"}, {"button", button}})["ok"] == true; }
    std::string scene() const { return runtime->scenes().currentName(); }

    // What shows: texts drawn on screen, and those of the popups above the scenes.
    std::vector<std::string> shownTexts() const { return textsUnder(runtime->stage().root()); }
    std::vector<std::string> popupTexts() const { return textsUnder(runtime->stage().overlay()); }
    bool shows(const std::string& text) const {
        auto all = shownTexts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    const std::vector<engine::Alert>& alerts() const { return runtime->natives().alerts(); }

    // The back-end.
    static std::string url(const std::string& endpoint) { return kApiBase + endpoint; }
    void answer(const std::string& endpoint, const nlohmann::json& body, int64_t delayMs = 0) {
        http->answer(url(endpoint), {engine::httpAnswer(200, body.dump()), delayMs});
    }
    // The form fields of every request sent to an endpoint, oldest first.
    std::vector<std::map<std::string, std::string>> sentTo(const std::string& endpoint) const {
        std::vector<std::map<std::string, std::string>> forms;
        for (const auto& sent : http->sent())
            if (sent.request.url == url(endpoint)) forms.push_back(formOf(sent.request.body));
        return forms;
    }
    static std::map<std::string, std::string> formOf(const std::string& body) {
        std::map<std::string, std::string> form;
        size_t at = 0;
        while (at < body.size()) {
            size_t end = body.find('&', at);
            if (end == std::string::npos) end = body.size();
            std::string pair = body.substr(at, end - at);
            size_t eq = pair.find('=');
            if (eq != std::string::npos) form[decoded(pair.substr(0, eq))] = decoded(pair.substr(eq + 1));
            at = end + 1;
        }
        return form;
    }

    std::filesystem::path dir;
    Settings settings;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::Driver> driver;

private:
    static std::string decoded(const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '+') {
                out += ' ';
            } else if (text[i] == '%' && i + 2 < text.size()) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    }
    static std::vector<std::string> textsUnder(const std::shared_ptr<engine::DisplayObject>& object) {
        std::vector<std::string> found;
        if (!object->effectivelyVisible()) return found;
        if (auto text = std::dynamic_pointer_cast<engine::Text>(object); text && !text->text().empty())
            found.push_back(text->text());
        if (object->isGroup())
            for (const auto& child : std::static_pointer_cast<engine::Group>(object)->children())
                for (auto& t : textsUnder(child)) found.push_back(t);
        return found;
    }
};

}  // namespace app
