// Wake-ups of an idle app: starts frothly at its landing screen (headless on real time, and with
// its window on Qt's offscreen platform) and, through the driver, signed in at its home screen
// with the clock then following real time: as a member registered for the run, who has no machine
// running, and as the seed's "demo" member, whose running machines turn their drums on the home
// strip. Lets it settle, then counts over 10 s how often its main thread woke (the kernel's
// context switches of that thread) and prints the counts.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "loopback_post.h"

namespace {

constexpr int kSettleSeconds = 5, kCountSeconds = 10;

using nlohmann::json;

// Voluntary plus involuntary context switches of the process's main thread.
long wakeUps(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
    long total = 0;
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
            status >> value;
            total += value;
        }
    }
    return total;
}

// A started app, with its driver's input and answers when it was started with --drive.
struct Child {
    pid_t pid = -1;
    FILE* commands = nullptr;
    FILE* answers = nullptr;

    json send(const json& command) {
        std::fprintf(commands, "%s\n", command.dump().c_str());
        std::fflush(commands);
        char line[1 << 16];
        if (!std::fgets(line, sizeof line, answers)) return json();
        return json::parse(line, nullptr, false);
    }
};

Child start(std::vector<std::string> args, const std::string& data, bool driven) {
    args.insert(args.begin(), FROTHLY_BIN);
    args.insert(args.end(), {"--data", data});
    int toChild[2], fromChild[2];
    if (driven && (pipe(toChild) != 0 || pipe(fromChild) != 0)) return {};
    std::fflush(stdout);  // the child would write what is buffered once more
    Child child;
    child.pid = fork();
    if (child.pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!freopen("/dev/null", "w", stderr)) _exit(126);
        if (driven) {
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            close(toChild[1]);
            close(fromChild[0]);
        } else if (!freopen("/dev/null", "w", stdout)) {
            _exit(126);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (driven) {
        close(toChild[0]);
        close(fromChild[1]);
        child.commands = fdopen(toChild[1], "w");
        child.answers = fdopen(fromChild[0], "r");
    }
    return child;
}

struct Member {
    std::string username, password;
};

const Member kDemo{"demo", "demo1234"};
const Member kIdle{"idle", "idle1234"};  // registered for the run: no machine, no history

bool ok(const json& answer) { return answer.is_object() && answer.value("ok", false); }

// Registers `member` with the app's embedded world through its back-end, as the registration
// screen would.
bool registerMember(Child& app, const Member& member) {
    const json world = app.send({{"cmd", "world"}}).value("world", json::object());
    const std::string body =
        postForm(world.value("backend.url_pro", "") + "frothlyv1.1/memberregister",
                 world.value("backend.auth_key", ""),
                 "username=" + member.username + "&email=" + member.username + "%40example.test&password=" +
                     member.password + "&lang=en");
    const json answer = json::parse(body, nullptr, false);
    return answer.is_object() && answer.value("Status", "") == "success";
}

// From the landing screen through the sign-in form to the home screen; then the clock follows
// real time. False when a step failed.
bool signInAndGoLive(Child& app, const Member& member) {
    if (!ok(app.send({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}}))) return false;
    if (member.username != kDemo.username && !registerMember(app, member)) return false;
    if (!ok(app.send({{"cmd", "tap"}, {"text", "Login with Email"}})) ||
        !ok(app.send({{"cmd", "waitFor"}, {"scene", "login"}, {"timeout_ms", 2000}})))
        return false;
    const json fields = app.send({{"cmd", "fields"}}).value("fields", json::array());
    if (fields.size() != 2) return false;
    for (const auto& field : fields)
        if (!ok(app.send({{"cmd", "type"},
                          {"field", field["id"]},
                          {"text", field["secure"] == true ? member.password : member.username}})))
            return false;
    return ok(app.send({{"cmd", "tap"}, {"text", "ลงชื่อเข้าใช้"}})) &&
           ok(app.send({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 10000}})) &&
           ok(app.send({{"cmd", "advance"}, {"ms", 5000}})) && ok(app.send({{"cmd", "live"}}));
}

// Counts the wake-ups of an app started with `args`; with a member, signed in through the driver.
void measure(const char* label, const std::vector<std::string>& args, const std::string& data,
             const Member* member = nullptr) {
    Child app = start(args, data, member != nullptr);
    if (app.pid <= 0) return;
    if (member && !signInAndGoLive(app, *member)) {
        std::printf("%-34s the sign-in did not reach the home screen\n", label);
    } else {
        std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
        long before = wakeUps(app.pid);
        std::this_thread::sleep_for(std::chrono::seconds(kCountSeconds));
        long count = wakeUps(app.pid) - before;
        std::printf("%-34s %6ld wake-ups in %d s (%.1f a second)\n", label, count, kCountSeconds,
                    double(count) / kCountSeconds);
    }
    kill(app.pid, SIGTERM);
    waitpid(app.pid, nullptr, 0);
    if (app.commands) std::fclose(app.commands);
    if (app.answers) std::fclose(app.answers);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/frothly-idle-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return 1;
    std::string root = dir;
    measure("idle landing, headless", {"--headless"}, root + "/headless");
    measure("idle landing, window", {}, root + "/window");
    measure("idle home, headless", {"--headless", "--drive"}, root + "/home", &kIdle);
    measure("home as demo (drums turn), headless", {"--headless", "--drive"}, root + "/demo", &kDemo);
    std::system(("rm -rf '" + root + "'").c_str());
    return 0;
}
