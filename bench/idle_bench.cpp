// Wake-ups of an idle app: starts frothly at its landing screen (headless on real time, and with
// its window on Qt's offscreen platform), lets it settle, then counts over 10 s how often its main
// thread woke (the kernel's context switches of that thread) and prints the counts.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSettleSeconds = 5, kCountSeconds = 10;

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

long measure(const char* label, std::vector<std::string> args, const std::string& data) {
    args.insert(args.begin(), FROTHLY_BIN);
    args.insert(args.end(), {"--data", data});
    std::fflush(stdout);  // the child would write what is buffered once more
    pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
    long before = wakeUps(pid);
    std::this_thread::sleep_for(std::chrono::seconds(kCountSeconds));
    long after = wakeUps(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    long count = after - before;
    std::printf("%-34s %6ld wake-ups in %d s (%.1f a second)\n", label, count, kCountSeconds,
                double(count) / kCountSeconds);
    return count;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/frothly-idle-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return 1;
    std::string root = dir;
    measure("idle landing, headless", {"--headless"}, root + "/headless");
    measure("idle landing, window", {}, root + "/window");
    std::system(("rm -rf '" + root + "'").c_str());
    return 0;
}
