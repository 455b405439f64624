// Real-time link over loopback: publish-to-handler latency of the app's client (median and 99th
// percentile over 1000 messages), publish-to-lamp latency of a machine face, the connections one
// client opens for 20 channels, and the messages per second the simulated service delivers to
// 200 subscribers. Bounded in count and time; prints one line per figure.
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "class/connector.h"
#include "class/washface2.h"
#include "engine/group.h"
#include "engine/http_qt.h"
#include "engine/runtime.h"
#include "lib_console.h"
#include "lib_runtime.h"
#include "raw_subscriber.h"
#include "services/realtime_client.h"
#include "sim/realtime/realtime_server.h"
#include "sim/world/real_clock.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int64_t kLimitMs = 60000;  // no part runs longer than this

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Spins the runtime's I/O until done() or the time limit; false on the limit.
bool pump(engine::Runtime& rt, const std::function<bool()>& done) {
    // The limit runs in real time from here and starts afresh with each call, so a loop that pumps
    // once per message gives every message its own allowance. done() is tested before the clock,
    // so a condition that already holds returns true without advancing the runtime.
    QElapsedTimer real;
    real.start();
    while (!done()) {
        if (real.elapsed() > kLimitMs) return false;
        rt.advance(1);
    }
    return true;
}

services::RealtimeConfig configFor(const sim::realtime::RealtimeServer& server) {
    services::RealtimeConfig config;
    config.origin = server.origin();
    // Both keys repeat the ones main() hands to the server, and fanOut() uses the same subscribe
    // key; change them together.
    config.publishKey = "bench-pub";
    config.subscribeKey = "bench-sub";
    config.uuid = "bench-install";
    return config;
}

// Takes a copy, so sorting leaves the caller's samples in order. The list must not be empty, since
// both figures index into it: 1000 samples give ms[500] and ms[990], 500 samples give ms[250] and
// ms[495].
void reportLatency(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%s: median %.3f ms, p99 %.3f ms over %zu messages\n", what, ms[ms.size() / 2],
                ms[ms.size() * 99 / 100], ms.size());
}

// Publish (in-process, as the machines do, or over HTTP, as any client does) -> handler.
void latency(engine::Runtime& rt, sim::realtime::RealtimeServer& server, services::RealtimeClient& client) {
    size_t received = 0;
    client.subscribe("bench.latency", {[&](const services::RealtimeMessage&) { ++received; }, {}});
    // Timing starts only once the server holds the client's poll, which keeps the cost of
    // connecting out of the first sample.
    if (!pump(rt, [&] { return server.heldPolls() == 1; })) return;
    std::vector<double> inProcess, overHttp;
    for (int n = 0; n < 1000; ++n) {
        const auto start = Clock::now();
        server.publish("bench.latency", {{"n", n}}, "machine-bench");
        // One message is out at a time: with n samples stored, the wait is for delivery n + 1. The
        // test is for equality, so a message delivered twice could overshoot it and run into the
        // limit.
        if (!pump(rt, [&] { return received == inProcess.size() + 1; })) return;
        inProcess.push_back(msSince(start));
    }
    for (int n = 0; n < 1000; ++n) {
        const auto start = Clock::now();
        client.publish("bench.latency", {{"n", n}});
        // The counter carries on from the first loop, so the first HTTP message is awaited as
        // number 1001. The sample ends at the handler, not at the answer to the publish request.
        if (!pump(rt, [&] { return received == 1000 + overHttp.size() + 1; })) return;
        overHttp.push_back(msSince(start));
    }
    reportLatency("latency, service publish -> app handler", inProcess);
    reportLatency("latency, app publish (HTTP) -> app handler", overHttp);
    client.unsubscribe("bench.latency");
}

// Depth-first search that tests an object before its children and returns the first match, or
// null. Only groups are descended into. The pointer is borrowed from the tree and lasts no longer
// than the object it names.
const engine::DisplayObject* named(const engine::DisplayObject& root, const std::string& name) {
    if (root.testName() == name) return &root;
    if (auto* group = dynamic_cast<const engine::Group*>(&root))
        for (const auto& child : group->children())
            if (auto* found = named(*child, name)) return found;
    return nullptr;
}

// A state message published by the service, as a machine does, until the machine face on its
// channel shows the door lamp it says.
void faceLatency(engine::Runtime& rt, sim::realtime::RealtimeServer& server,
                 std::shared_ptr<services::RealtimeClient> client) {
    // These globals point at objects the caller owns, so they are cleared in reverse order before
    // returning.
    app::setRuntime(&rt);
    app::setConsole(&rt.console());
    app::setMachineLink(client);
    const json record = {{"asset_name", "ARI005"},
                         {"asset_type", 1},
                         {"price", 20},
                         {"device_brand", "frothly"},
                         {"device_queencode", "bench"},
                         {"device_macaddress", "a4cf12010005"}};
    const std::string channel = *app::channelName(record);
    auto face = std::make_shared<app::washface2>();
    auto made = face->create(0, 0, record);
    rt.stage().root()->insert(made.group);
    app::connector().addChannel(channel, made.handler);
    const engine::DisplayObject* doorLit = named(*made.group, "door-lit");
    std::vector<double> ms;
    // Without a lamp the samples stay empty and no figure is printed, but the teardown below still
    // runs.
    if (doorLit && pump(rt, [&] { return server.heldPolls() == 1; })) {
        for (int n = 0; n < 500; ++n) {
            // Alternating makes every message after the first change the lamp: n = 0 shows it, n =
            // 1 hides it. Repeating a state would satisfy the wait at once and time nothing.
            const bool close = n % 2 == 0;
            const auto start = Clock::now();
            server.publish(channel, {{"doorstate", close ? "close" : "open"}}, "machine-bench");
            // Leaves the loop rather than the function, so the samples so far are reported and the
            // globals are still reset.
            if (!pump(rt, [&] { return doorLit->isVisible() == close; })) break;
            ms.push_back(msSince(start));
        }
    }
    if (!ms.empty()) reportLatency("latency, service publish -> face's door lamp", ms);
    app::connector().unsubscribe(channel);
    made.group->removeSelf();
    face.reset();
    app::setMachineLink(nullptr);
    app::setConsole(nullptr);
    app::setRuntime(nullptr);
}

void connections(engine::Runtime& rt, sim::realtime::RealtimeServer& server,
                 services::RealtimeClient& client) {
    size_t connected = 0;
    // One listener serves all 20 channels with no message handler; each Connected status adds 1 to
    // the shared count and any other status adds 0.
    auto listener = services::RealtimeClient::Listener{
        {}, [&](services::RealtimeStatus s) { connected += s == services::RealtimeStatus::Connected; }};
    // These ten are subscribed with no runtime advance between them, unlike the ten that follow.
    for (int i = 0; i < 10; ++i) client.subscribe("bench.machine." + std::to_string(i), listener);
    rt.advance(1);
    for (int i = 10; i < 20; ++i) {  // the rest one per frame, as faces come in
        client.subscribe("bench.machine." + std::to_string(i), listener);
        rt.advance(16);
    }
    // Waits for 20 Connected reports and a single held poll, so the connection count is read after
    // the joins have settled.
    if (!pump(rt, [&] { return connected == 20 && server.heldPolls() == 1; })) return;
    std::printf("one client, 20 channels: %zu subscribe connection(s) open, %zu poll(s) held\n",
                server.subscribeConnections(), server.heldPolls());
}

void fanOut(sim::realtime::RealtimeServer& server) {
    constexpr size_t kSubscribers = 200, kMessages = 300;
    const uint64_t cursor = server.publish("bench.fanout", "warm-up", "bench");
    std::vector<std::unique_ptr<RawSubscriber>> subscribers;
    for (size_t i = 0; i < kSubscribers; ++i)
        subscribers.push_back(
            std::make_unique<RawSubscriber>(server.port(), "bench-sub", "bench.fanout", cursor));
    // No runtime is involved here, so Qt's event loop is spun directly. done() is asked once more
    // at the end, so a condition met just as time runs out still counts.
    auto spinUntil = [](const std::function<bool()>& done) {
        QElapsedTimer real;
        real.start();
        while (!done() && real.elapsed() < kLimitMs) QCoreApplication::processEvents();
        return done();
    };
    // An exact match: a poll left over from an earlier part would keep this from holding.
    if (!spinUntil([&] { return server.heldPolls() == kSubscribers; })) return;
    const auto start = Clock::now();
    // Counts from 1 so that n equals the messages each subscriber must have by the end of the
    // round; the slowest subscriber sets the pace.
    for (size_t n = 1; n <= kMessages; ++n) {
        server.publish("bench.fanout", {{"n", n}}, "bench");
        const bool all = spinUntil([&] {
            return std::all_of(subscribers.begin(), subscribers.end(),
                               [&](const auto& s) { return s->received() >= n; });
        });
        if (!all) return;
    }
    // For example, 3 seconds for 200 x 300 = 60000 deliveries prints 20000 deliveries/s and 10 ms
    // per message.
    const double seconds = msSince(start) / 1000.0;
    std::printf(
        "service fan-out: %zu subscribers x %zu messages, each delivered to all before the next: "
        "%.0f deliveries/s (%.2f ms per message to all)\n",
        kSubscribers, kMessages, kSubscribers * kMessages / seconds, seconds * 1000.0 / kMessages);
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede the QGuiApplication, which picks its platform plugin on construction. A value
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // the face's texts need fonts
    sim::RealClock clock;
    sim::realtime::RealtimeServer server(clock,
                                         {0, "bench-pub", "bench-sub", std::nullopt, std::nullopt, 280000});
    if (server.listen() == 0) {
        std::fprintf(stderr, "realtime_bench: cannot listen on loopback\n");
        return 1;
    }
    engine::Runtime rt{engine::RuntimeOptions{}};
    rt.console().setEcho(false);
    {
        // The block drops main's client before the HTTP object it was created with, and both
        // before the fan-out counts held polls.
        engine::QtHttpClient http(rt);
        auto client = services::RealtimeClient::create(rt, http, configFor(server));
        latency(rt, server, *client);
        faceLatency(rt, server, client);
        connections(rt, server, *client);
    }
    fanOut(server);
    return 0;
}
