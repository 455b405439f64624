// A headless runtime with the real HTTP client and the simulated real-time service on a
// loopback port, both on the runtime's virtual clock; loopback exchanges are pumped in a loop
// bounded in real time.
#pragma once
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/http_qt.h"
#include "engine/runtime.h"
#include "services/realtime_client.h"
#include "sim/realtime/realtime_server.h"
#include "sim/world/clock.h"

namespace services {

// The world's clock on the test's runtime: held polls and client retries share one clock.
class RuntimeClock final : public sim::Clock {
public:
    explicit RuntimeClock(engine::Runtime& rt) : m_rt(rt) {}
    ~RuntimeClock() override {
        for (auto& timer : m_timers) timer.cancel();
    }
    double wallSeconds() const override { return m_rt.clock().wallSeconds(); }
    int64_t steadyMs() const override { return m_rt.clock().nowMs(); }
    void callAfter(int64_t ms, std::function<void()> fn) override {
        m_timers.push_back(m_rt.timers().performWithDelay(
            std::max<int64_t>(1, ms), [fn = std::move(fn)](const engine::TimerEvent&) { fn(); }));
    }

private:
    engine::Runtime& m_rt;
    std::vector<engine::Timer> m_timers;
};

// What the listeners of each channel heard.
struct Heard {
    std::map<std::string, std::vector<nlohmann::json>> messages;
    std::map<std::string, std::vector<RealtimeStatus>> statuses;

    RealtimeClient::Listener listenerFor(const std::string& channel) {
        return {[this, channel](const RealtimeMessage& m) { messages[channel].push_back(m.data); },
                [this, channel](RealtimeStatus s) { statuses[channel].push_back(s); }};
    }
    bool has(const std::string& channel, RealtimeStatus status) const {
        auto found = statuses.find(channel);
        return found != statuses.end() && std::count(found->second.begin(), found->second.end(), status) > 0;
    }
    size_t count(const std::string& channel) const {
        auto found = messages.find(channel);
        return found == messages.end() ? 0 : found->second.size();
    }
};

class RealtimeLoopbackTest : public ::testing::Test {
protected:
    RealtimeLoopbackTest() {
        rt.console().setEcho(false);
        // Frames wait for the service as they wait for the app's embedded world.
        rt.setSettledCheck([this] {
            size_t polls = http.longPollCount();
            return http.pendingCount() == polls && (!server || polls <= server->heldPollsOf("test-install"));
        });
    }

    sim::realtime::RealtimeServer& startServer(sim::realtime::RealtimeOptions options = {}) {
        if (options.publishKey.empty()) options.publishKey = "demo-pub";
        if (options.subscribeKey.empty()) options.subscribeKey = "demo-sub";
        server = std::make_unique<sim::realtime::RealtimeServer>(clock, options);
        EXPECT_NE(server->listen(), 0);
        return *server;
    }
    RealtimeConfig config() const {
        RealtimeConfig c;
        c.origin = server->origin();
        c.publishKey = "demo-pub";
        c.subscribeKey = "demo-sub";
        c.uuid = "test-install";
        return c;
    }
    std::shared_ptr<RealtimeClient> makeClient(RealtimeConfig c) {
        return RealtimeClient::create(rt, http, std::move(c));
    }
    // Runs frames until the condition holds, at most `realMs` of real time.
    bool pumpUntil(const std::function<bool()>& done, int64_t realMs = 10000) {
        QElapsedTimer real;
        real.start();
        while (!done() && real.elapsed() < realMs) rt.advance(16);
        return done();
    }

    engine::Runtime rt{engine::RuntimeOptions{}};
    engine::QtHttpClient http{rt};
    RuntimeClock clock{rt};
    std::unique_ptr<sim::realtime::RealtimeServer> server;
    Heard heard;
};

}  // namespace services
