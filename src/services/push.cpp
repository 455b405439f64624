// The local push stand-in.
#include "services/push.h"

#include "engine/runtime.h"

namespace services {

LocalPushService::LocalPushService(engine::Runtime& rt, std::string deviceId)
    : m_rt(rt), m_userId("local-" + std::move(deviceId)) {}

void LocalPushService::start(const std::string&, const std::string&, NotificationHandler onNotification) {
    m_onNotification = std::move(onNotification);
    m_started = true;
    // A real push service reports the id some time after starting, never during start.
    m_rt.defer([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.expired() || !m_onId) return;
        auto onId = m_onId;
        onId(m_userId, "");
    });
}

void LocalPushService::setIdHandler(IdHandler onId) { m_onId = std::move(onId); }

void LocalPushService::deliver(const PushNotification& notification) {
    if (!m_started || !m_onNotification) return;
    auto handler = m_onNotification;
    m_rt.guard([&] { handler(notification); });
}

}  // namespace services
