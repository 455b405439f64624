// Wake-ups of an idle app: starts frothly at its landing screen (headless on real time, and with
// its window on Qt's offscreen platform) and at its home screen: headless, signed in through the
// driver with the clock then following real time, as a member registered for the run (no machine,
// no history) and as the seed's "demo" member (its bookmarked machines include running ones, on
// the strip under the dashboard's cover); and with its window, as the registered member again,
// whom the app signs in by itself from what it kept. Lets it settle, then counts over 10 s how
// often its main thread woke (the kernel's context switches of that thread) and, when driven, the
// frames it ran and painted meanwhile, and prints the counts. The benchmark runs in a private
// D-Bus session with its own secret service, where the app keeps the password.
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

#include "keyring_session.h"
#include "loopback_post.h"

namespace {

constexpr int kSettleSeconds = 5, kCountSeconds = 10;
// An app that signs in by itself also shows its first dashboards' cover open for 2 s.
constexpr int kSignInSettleSeconds = 10;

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

// Its console goes to `log`.
Child start(std::vector<std::string> args, const std::string& data, bool driven, const std::string& log) {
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
        if (!freopen(log.c_str(), "w", stderr)) _exit(126);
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
    if (&member != &kDemo && !registerMember(app, member)) return false;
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

// Whether the console the app wrote to `log` shows it loaded its dashboard.
bool reachedHome(const std::string& log) {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line == "make a reload") return true;
    return false;
}

struct Run {
    const char* label;
    std::vector<std::string> args;
    std::string data;
    const Member* driven = nullptr;  // signed in through the driver
    bool signsInItself = false;      // at home by what it kept from a run before on `data`
};

// Counts the wake-ups of one run of the app.
void measure(const Run& run) {
    const std::string log = run.data + ".log";
    Child app = start(run.args, run.data, run.driven != nullptr, log);
    if (app.pid <= 0) return;
    if (run.driven && !signInAndGoLive(app, *run.driven)) {
        std::printf("%-24s the sign-in did not reach the home screen\n", run.label);
    } else {
        std::this_thread::sleep_for(std::chrono::seconds(run.signsInItself ? kSignInSettleSeconds : kSettleSeconds));
        const json framesBefore = run.driven ? app.send({{"cmd", "frames"}}) : json();
        // Reading the counts does not wake the app; the seconds that had any tell bursts (a
        // slide of the banner) from a steady cost.
        const long before = wakeUps(app.pid);
        long last = before;
        int busySeconds = 0;
        for (int second = 0; second < kCountSeconds; ++second) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const long now = wakeUps(app.pid);
            if (now != last) ++busySeconds;
            last = now;
        }
        const long count = last - before;
        const json framesAfter = run.driven ? app.send({{"cmd", "frames"}}) : json();
        if (run.signsInItself && !reachedHome(log)) {
            std::printf("%-24s did not sign in by itself (no secret service kept the password)\n", run.label);
        } else {
            std::printf("%-24s %5ld wake-ups in %d s (%.1f a second), in %d of its seconds", run.label, count,
                        kCountSeconds, double(count) / kCountSeconds, busySeconds);
            if (ok(framesBefore) && ok(framesAfter))
                std::printf(", %d frames, %d painted",
                            framesAfter.value("frames", 0) - framesBefore.value("frames", 0),
                            framesAfter.value("painted", 0) - framesBefore.value("painted", 0));
            std::printf("\n");
        }
    }
    kill(app.pid, SIGTERM);
    waitpid(app.pid, nullptr, 0);
    if (app.commands) std::fclose(app.commands);
    if (app.answers) std::fclose(app.answers);
}

void measureAll(const std::string& root) {
    const std::vector<std::string> driven = {"--headless", "--drive"};
    measure({"idle landing, headless", {"--headless"}, root + "/headless"});
    measure({"idle landing, window", {}, root + "/window"});
    // The window's run signs in by itself as the member the headless run registered and kept.
    measure({"idle home, headless", driven, root + "/home", &kIdle});
    measure({"idle home, window", {}, root + "/home", nullptr, true});
    measure({"home as demo, headless", driven, root + "/demo", &kDemo});
}

}  // namespace

int main(int argc, char** argv) {
    if (inKeyringSession() && argc == 2) {
        measureAll(argv[1]);
        return 0;
    }
    char pattern[] = "/tmp/frothly-idle-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return 1;
    const std::string root = dir;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    self[length] = '\0';
    if (runInKeyringSession(root, self, root.c_str()) < 0) {
        // Nor does it reach the desktop's own keychain, which is no place for a benchmark's password.
        std::printf("(no private secret service could be started: the app keeps no password)\n");
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        measureAll(root);
    }
    std::system(("rm -rf '" + root + "'").c_str());
    return 0;
}
