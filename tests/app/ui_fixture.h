// A headless phone for the UI kit, popup and form tests: a runtime of a chosen screen with the
// built pictures and fonts, the app state's colours and fonts, a local store, and the driver to
// tap, type and pick as a member would.
#pragma once
#include <gtest/gtest.h>
#include "test_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "class/db.h"
#include "class/myapp.h"
#include "codecolor.h"
#include "engine/driver.h"
#include "engine/runtime.h"
#include "lib_console.h"
#include "lib_runtime.h"
#include "services/secure_store.h"

namespace app {

// The built pictures and fonts: FROTHLY_RESOURCES, else the build's resources folder beside the
// tests folder that holds this executable.
inline std::string builtResources() {
    if (const char* env = std::getenv("FROTHLY_RESOURCES"); env && *env) return env;
    std::error_code failed;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::string() : (exe.parent_path().parent_path() / "resources").string();
}

struct PhoneScreen {
    double width = 320, height = 570;  // content units
    int pixelWidth = 750, pixelHeight = 1334;
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override { start({}); }
    void TearDown() override { stop(); }

    void start(PhoneScreen screen, const std::string& lang = "th") {
        dir = uniqueTestDir("ui");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "documents");
        engine::RuntimeOptions o;
        o.contentWidth = screen.width;
        o.contentHeight = screen.height;
        o.pixelWidth = screen.pixelWidth;
        o.pixelHeight = screen.pixelHeight;
        o.folders.documents = (dir / "documents").string();
        o.folders.resource = builtResources();
        runtime = std::make_unique<engine::Runtime>(o);
        runtime->console().setEcho(false);
        runtime->assets().loadFonts();
        setRuntime(runtime.get());
        setConsole(&runtime->console());
        setDb(std::make_unique<Db>(runtime->console(), secure, o.folders.documents));
        driver = std::make_unique<engine::Driver>(*runtime);

        myapp = MyApp{};
        myapp.lang = lang;
        myapp.reso = 3;
        myapp.phone = "02-123-4567";
        myapp.themeColor = codecolor("#F4BA1C");
        myapp.zelyellow = codecolor("#FFDE16");
        myapp.newFontBold = myapp.mainFontBold = "SukhumvitSet-SemiBold";
        myapp.mainFontBold2 = "ThaiSansNeue-Light";
        myapp.mainFont = "ThaiSansNeue-UltraLight";
    }
    void stop() {
        driver.reset();
        setDb(nullptr);
        setConsole(nullptr);
        setRuntime(nullptr);
        runtime.reset();
        std::filesystem::remove_all(dir);
    }

    nlohmann::json drive(const nlohmann::json& command) { return driver->execute(command.dump()); }
    // A tap by shown text or test name, as the driver finds it.
    bool tap(const std::string& textOrName) {
        return drive({{"cmd", "tap"}, {"text", textOrName}})["ok"] == true;
    }
    void tapAt(double x, double y) { drive({{"cmd", "tap"}, {"x", x}, {"y", y}}); }
    double W() const { return runtime->stage().contentWidth(); }
    double H() const { return runtime->stage().contentHeight(); }
    std::vector<std::string> consoleLines() { return runtime->console().drain(); }

    std::filesystem::path dir;
    services::MemorySecureStore secure;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::Driver> driver;
};

// Every object under `root` (itself included) whose test name is `name`, in drawing order.
inline std::vector<std::shared_ptr<engine::DisplayObject>> allNamed(
    const std::shared_ptr<engine::DisplayObject>& root, const std::string& name) {
    std::vector<std::shared_ptr<engine::DisplayObject>> found;
    if (root->testName() == name) found.push_back(root);
    if (root->isGroup())
        for (const auto& child : std::static_pointer_cast<engine::Group>(root)->children())
            for (auto& f : allNamed(child, name)) found.push_back(f);
    return found;
}

// The first object of type T under `root` for which `match` holds.
template <typename T, typename Match>
std::shared_ptr<T> findOf(const std::shared_ptr<engine::DisplayObject>& root, Match match) {
    if (auto typed = std::dynamic_pointer_cast<T>(root); typed && match(*typed)) return typed;
    if (root->isGroup())
        for (const auto& child : std::static_pointer_cast<engine::Group>(root)->children())
            if (auto f = findOf<T>(child, match)) return f;
    return nullptr;
}

}  // namespace app
