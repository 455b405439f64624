// Memory at home: the headless app signed in as the demo member on its home screen (its pictures
// downloaded and a frame painted), with the world in a process of its own (frothly-world), against
// a bare Qt window that shows the splash picture; then the same with the world embedded (its
// sign-in hashes a password in the app's process). Prints the resident memory at that moment and
// the most each held, with the ratios.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "child_process.h"

namespace {

using nlohmann::json;

json send(ChildProcess& app, const json& command) {
    app.send(command.dump());
    return json::parse(app.readLine(), nullptr, false);
}

json ask(ChildProcess& app, const json& command) {
    const json answer = send(app, command);
    if (!answer.is_object() || answer.value("ok", false) != true) {
        std::fprintf(stderr, "memory_bench: %s answered %s\n", command.dump().c_str(), answer.dump().c_str());
        std::exit(1);
    }
    return answer;
}

// The world in its own process answers in real time while the app's clock is virtual: moves
// the app's clock 100 ms at a time, letting real time pass between steps, until `scene` shows.
void waitForScene(ChildProcess& app, const std::string& scene) {
    for (int step = 0; step < 150; ++step) {
        if (send(app, {{"cmd", "waitFor"}, {"scene", scene}, {"timeout_ms", 100}}).value("ok", false)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "memory_bench: the app did not reach %s\n", scene.c_str());
    std::exit(1);
}

// From the first screen to home as the demo member, then a few seconds for the pictures.
void signInToHome(ChildProcess& app) {
    ask(app, {{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 10000}});
    ask(app, {{"cmd", "tap"}, {"text", "Login with Email"}});
    ask(app, {{"cmd", "waitFor"}, {"scene", "login"}, {"timeout_ms", 5000}});
    const json fields = ask(app, {{"cmd", "fields"}})["fields"];
    for (const json& field : fields) {
        const char* text = field.value("secure", false) ? "demo1234" : "demo";
        ask(app, {{"cmd", "type"}, {"field", field["id"]}, {"text", text}});
    }
    ask(app, {{"cmd", "tap"}, {"text", "ลงชื่อเข้าใช้"}});  // "Sign in"
    waitForScene(app, "homepage");
    for (int step = 0; step < 20; ++step) {
        ask(app, {{"cmd", "advance"}, {"ms", 250}});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ask(app, {{"cmd", "paint"}});
}

void print(const char* label, long residentKb, long peakKb, long baseResidentKb, long basePeakKb) {
    std::printf("%-38s resident %7.1f MB (%.2f x)   peak %7.1f MB (%.2f x)\n", label, residentKb / 1024.0,
                double(residentKb) / baseResidentKb, peakKb / 1024.0, double(peakKb) / basePeakKb);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/frothly-memory-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return 1;
    const std::string root = made;

    ChildProcess bare({BARE_WINDOW_BIN, SPLASH_PICTURE});
    bare.readLine();
    const long bareResident = bare.memoryKb("VmRSS"), barePeak = bare.memoryKb("VmHWM");
    bare.finish();

    ChildProcess world({WORLD_BIN, "--data", root + "/world", "--write-config", root + "/world.ini"});
    if (world.readLine().empty()) {
        std::fprintf(stderr, "memory_bench: frothly-world did not start\n");
        return 1;
    }
    ChildProcess app({FROTHLY_BIN, "--headless", "--drive", "--config", root + "/world.ini", "--world",
                      "none", "--data", root + "/app"});
    signInToHome(app);
    const long appResident = app.memoryKb("VmRSS"), appPeak = app.memoryKb("VmHWM");
    app.send(R"({"cmd":"quit"})");
    app.finish();
    world.stop();

    // The same road with the world embedded: a sign-in's password hash is the world's work too.
    ChildProcess embedded({FROTHLY_BIN, "--headless", "--drive", "--data", root + "/embedded"});
    signInToHome(embedded);
    const long embeddedResident = embedded.memoryKb("VmRSS"), embeddedPeak = embedded.memoryKb("VmHWM");
    embedded.send(R"({"cmd":"quit"})");
    embedded.finish();

    print("bare Qt window showing the splash", bareResident, barePeak, bareResident, barePeak);
    print("app at home, world in its own process", appResident, appPeak, bareResident, barePeak);
    print("app at home, world embedded", embeddedResident, embeddedPeak, bareResident, barePeak);
    std::filesystem::remove_all(root);
    return 0;
}
