// Whole-process start-up: time from launch to the first painted frame of the headless app (its
// splash), against a bare Qt program that reads and paints the same picture; and the peak memory
// of both.
// Each is launched several times and the median is printed.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Run {
    double msToFirstFrame = 0;
    long peakKb = 0;
};

// Starts argv with a pipe for its stdin and stdout; the first answer line marks the first frame.
Run launch(const std::vector<std::string>& args, const std::string& input) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) std::exit(1);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        int devnull = open("/dev/null", 1);
        dup2(devnull, 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    if (!input.empty()) [[maybe_unused]]
        auto w = write(toChild[1], input.data(), input.size());
    close(toChild[1]);
    char c;
    while (read(fromChild[0], &c, 1) == 1 && c != '\n') {}
    Run run;
    run.msToFirstFrame =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    while (read(fromChild[0], &c, 1) == 1) {}
    close(fromChild[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakKb = usage.ru_maxrss;
    return run;
}

Run median(const std::vector<std::string>& args, const std::string& input, int times) {
    std::vector<Run> runs;
    for (int i = 0; i < times; ++i) runs.push_back(launch(args, input));
    auto byTime = runs;
    std::sort(byTime.begin(), byTime.end(),
              [](auto& a, auto& b) { return a.msToFirstFrame < b.msToFirstFrame; });
    auto byMemory = runs;
    std::sort(byMemory.begin(), byMemory.end(), [](auto& a, auto& b) { return a.peakKb < b.peakKb; });
    return {byTime[times / 2].msToFirstFrame, byMemory[times / 2].peakKb};
}

}  // namespace

int main(int argc, char** argv) {
    int times = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::string dir = "/tmp/frothly-startup-bench-" + std::to_string(getpid());
    std::system(("mkdir -p " + dir).c_str());
    std::ofstream(dir + "/bench.ini")
        << "[app]\nbuild_mode = pro\n[backend]\n"
           "url_pro = http://127.0.0.1:9/apis/\nurl_dev = http://127.0.0.1:9/apis/\n"
           "auth_key = BENCH000000000000000000000000000000000\n"
           "[pubnub]\norigin = http://127.0.0.1:9\npublish_key = pub-c-bench\n"
           "subscribe_key = sub-c-bench\n[gateway]\ntoken_host = http://127.0.0.1:9\n"
           "public_key_live = pkey_bench\npublic_key_test = pkey_test_bench\n"
           "website = http://127.0.0.1:9/\n[support]\nphone = 0\n";
    // The first frame is the splash: the first advance paints it.
    const std::string commands = "{\"cmd\":\"advance\",\"ms\":17}\n{\"cmd\":\"quit\"}\n";
    Run app = median({FROTHLY_BIN, "--headless", "--drive", "--world", "none", "--config", dir + "/bench.ini",
                      "--data", dir + "/data"},
                     commands, times);
    // The baseline reads and paints the same splash picture the app shows first.
    Run bare = median({BARE_QT_BIN, SPLASH_PICTURE}, "", times);
    std::printf("cold start to first frame: app %.1f ms, bare Qt %.1f ms, ratio %.2f\n", app.msToFirstFrame,
                bare.msToFirstFrame, app.msToFirstFrame / bare.msToFirstFrame);
    std::printf("peak memory: app %ld KB, bare Qt %ld KB, ratio %.2f\n", app.peakKb, bare.peakKb,
                static_cast<double>(app.peakKb) / bare.peakKb);
    std::system(("rm -rf " + dir).c_str());
    return 0;
}
