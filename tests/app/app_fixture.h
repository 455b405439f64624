// A headless runtime with temporary folders and the real HTTP client, installed as the app's
// runtime, console and HTTP client; loopback exchanges are pumped in a loop bounded in real time.
#pragma once
#include <gtest/gtest.h>
#include "test_dir.h"

#include <QElapsedTimer>
#include <filesystem>
#include <functional>

#include "engine/http_qt.h"
#include "engine/runtime.h"
#include "lib_console.h"
#include "lib_runtime.h"

namespace app {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = uniqueTestDir("app");
        std::filesystem::remove_all(dir);
        for (auto sub : {"documents", "cache", "resources/assets"})
            std::filesystem::create_directories(dir / sub);
        engine::RuntimeOptions o;
        o.folders.documents = (dir / "documents").string();
        o.folders.cache = (dir / "cache").string();
        o.folders.resource = (dir / "resources").string();
        runtime = std::make_unique<engine::Runtime>(o);
        runtime->console().setEcho(false);
        client = std::make_unique<engine::QtHttpClient>(*runtime);
        setRuntime(runtime.get());
        setConsole(&runtime->console());
        setHttp(client.get());
    }
    void TearDown() override {
        setHttp(nullptr);
        client.reset();
        setConsole(nullptr);
        setRuntime(nullptr);
        runtime.reset();
        std::filesystem::remove_all(dir);
    }
    // Runs frames until the condition holds, at most 5 s of real time. The clock keeps pace with
    // real time, so that a request's time-out means what it would live while a loopback server
    // takes its real time to answer.
    bool pumpUntil(const std::function<bool()>& done) {
        QElapsedTimer real;
        real.start();
        const int64_t start = runtime->clock().nowMs();
        while (!done() && real.elapsed() < 5000) {
            runtime->awaitIo(16);
            const int64_t behind = start + real.elapsed() - runtime->clock().nowMs();
            if (behind > 0) runtime->advance(behind);
        }
        return done();
    }
    std::vector<std::string> console() { return runtime->console().drain(); }

    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::QtHttpClient> client;
};

}  // namespace app
