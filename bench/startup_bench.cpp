// Whole-process start-up: from launch to the first frame painted (the splash, painted in memory
// by the driver's paint command) of the headless app on its default embedded world, with a fresh
// data folder and with one used before, against a bare Qt program that decodes and paints the
// same splash picture. Also the CPU time and peak memory of those runs, and the CPU and wall time
// of a fresh start up to the landing screen. Medians of N launches.
// The app paints its first frame before its embedded world's services start (they start before
// the second frame): the runs to the first frame quit before the world serves, and the fresh
// start to landing is the one that pays for the world's start and its first seeding.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"

namespace {

struct Run {
    double msToFirstFrame = 0;
    double msToLanding = 0;
    double cpuMs = 0;
    long peakKb = 0;
};

const std::string kFirstFrame = R"({"cmd":"advance","ms":17})";
const std::string kPaint = R"({"cmd":"paint"})";
const std::string kLanding = R"({"cmd":"waitFor","scene":"landing","timeout_ms":10000})";

// The app up to its first painted frame; with `toLanding`, on to the landing screen before it quits.
Run app(const std::string& dataDir, bool toLanding) {
    ChildProcess child({FROTHLY_BIN, "--headless", "--drive", "--data", dataDir});
    child.send(kFirstFrame);
    child.send(kPaint);
    child.readLine();
    if (child.readLine().find("\"width\"") == std::string::npos) {
        std::fprintf(stderr, "startup_bench: the app painted no frame\n");
        std::exit(1);
    }
    Run run{.msToFirstFrame = child.msSinceStart()};
    if (toLanding) {
        child.send(kLanding);
        if (child.readLine().find("\"ok\":true") == std::string::npos) {
            std::fprintf(stderr, "startup_bench: the app did not reach its landing screen\n");
            std::exit(1);
        }
        run.msToLanding = child.msSinceStart();
    }
    child.send(R"({"cmd":"quit"})");
    const auto ended = child.finish();
    run.cpuMs = ended.cpuMs;
    run.peakKb = ended.peakKb;
    return run;
}

Run bare() {
    ChildProcess child({BARE_QT_BIN, SPLASH_PICTURE});
    child.readLine();
    Run run{.msToFirstFrame = child.msSinceStart()};
    const auto ended = child.finish();
    run.cpuMs = ended.cpuMs;
    run.peakKb = ended.peakKb;
    return run;
}

template <typename Field>
double medianOf(std::vector<Run> runs, Field field) {
    std::sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) { return a.*field < b.*field; });
    return static_cast<double>(runs[runs.size() / 2].*field);
}

struct Medians {
    double ms, cpuMs, peakKb, msToLanding;
};

template <typename Launch>
Medians measure(int times, Launch launch) {
    std::vector<Run> runs;
    for (int i = 0; i < times; ++i) runs.push_back(launch(i));
    return {medianOf(runs, &Run::msToFirstFrame), medianOf(runs, &Run::cpuMs), medianOf(runs, &Run::peakKb),
            medianOf(runs, &Run::msToLanding)};
}

void print(const char* label, const Medians& m, const Medians& base) {
    std::printf("%-26s %7.1f ms (%.2f x)   CPU %6.1f ms (%.2f x)   peak %6.0f KB (%.2f x)\n", label, m.ms,
                m.ms / base.ms, m.cpuMs, m.cpuMs / base.cpuMs, m.peakKb, m.peakKb / base.peakKb);
}

}  // namespace

int main(int argc, char** argv) {
    const int times = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    char pattern[] = "/tmp/frothly-startup-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return 1;
    const std::string root = made;
    auto fresh = [&](int i) { return root + "/fresh-" + std::to_string(i); };

    const Medians baseline = measure(times, [](int) { return bare(); });
    const Medians freshStart = measure(times, [&](int i) { return app(fresh(i), false); });
    app(root + "/used", true);  // the first start seeds it
    const Medians usedStart = measure(times, [&](int) { return app(root + "/used", false); });
    const Medians toLanding = measure(times, [&](int i) { return app(fresh(times + i), true); });

    std::printf("cold start to the first painted frame, medians of %d launches:\n", times);
    print("bare Qt, decode and paint", baseline, baseline);
    print("app, fresh data folder", freshStart, baseline);
    print("app, data folder used", usedStart, baseline);
    std::printf("app, fresh data folder, start to landing: CPU %.1f ms, %.1f ms wall\n", toLanding.cpuMs,
                toLanding.msToLanding);
    std::filesystem::remove_all(root);
    return 0;
}
