// The push stand-in against the world's push sender over loopback: a queued notification for
// this device arrives once, with its additional data; another device's does not; one sent while
// the app's poll is held arrives on it.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "engine/http_qt.h"
#include "engine/runtime.h"
#include "services/push.h"
#include "sim/push/push_service.h"

namespace services {

TEST(LocalPushService, DeliversWhatTheWorldQueuedForThisDeviceOnce) {
    engine::Runtime rt(engine::RuntimeOptions{});
    rt.console().setEcho(false);
    engine::QtHttpClient http(rt);
    sim::push::PushService sender;
    ASSERT_GT(sender.listen(0), 0);
    LocalPushService push(rt, "dev-1", &http, sender.address());
    std::vector<nlohmann::json> received;
    push.start("", "", [&](const PushNotification& n) { received.push_back(n.additionalData); });

    sender.send("local-dev-1", "Your wash is done", {{"update", 3}});
    sender.send("local-dev-2", "Not yours", {{"update", 3}});
    QElapsedTimer real;
    real.start();
    while (received.empty() && real.elapsed() < 5000) rt.advance(100);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (nlohmann::json{{"update", 3}}));
    // The next poll waits at the world, given real time and more than its hold on the clock
    // (it is asked again then): nothing arrives twice.
    real.restart();
    while (real.elapsed() < 400) rt.advance(300);
    EXPECT_EQ(received.size(), 1u);
    real.restart();  // a poll asked again may still be on its way
    while (!sender.holds("local-dev-1") && real.elapsed() < 5000) rt.advance(17);
    EXPECT_TRUE(sender.holds("local-dev-1"));
    EXPECT_FALSE(sender.holds("local-dev-2"));
    // What is sent meanwhile is answered on the held poll.
    sender.send("local-dev-1", "Your dryer is done", {{"update", 4}});
    real.restart();
    while (received.size() < 2 && real.elapsed() < 5000) rt.advance(17);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], (nlohmann::json{{"update", 4}}));
}

}  // namespace services
