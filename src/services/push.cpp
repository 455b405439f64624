// The local push stand-in.
#include "services/push.h"

#include "engine/runtime.h"

namespace services {

namespace {
// A poll is held by the world until it has news; the app gives up on one after this long and
// asks again, and after a failed one it waits this long before asking again.
constexpr int kHoldMs = 60000;
constexpr int64_t kRetryMs = 3000;
}  // namespace

LocalPushService::LocalPushService(engine::Runtime& rt, std::string deviceId, engine::HttpClient* http,
                                   std::string pollUrl)
    : m_rt(rt), m_userId("local-" + std::move(deviceId)), m_http(http), m_pollUrl(std::move(pollUrl)) {}

LocalPushService::~LocalPushService() {
    m_pollTimer.cancel();
    m_pollRequest.cancel();
}

void LocalPushService::poll() {
    if (!m_http || m_pollUrl.empty() || m_pollRequest.active()) return;
    engine::HttpRequest request;
    request.method = "GET";
    request.url = m_pollUrl + "/" + m_userId + "?after=" + std::to_string(m_lastSeen);
    request.timeoutMs = kHoldMs;
    request.longPoll = true;
    m_pollRequest = m_http->request(
        std::move(request), [this, alive = m_lifetime.token()](const engine::HttpResponse& r) {
            if (!alive) return;
            const bool answered = r.outcome == engine::HttpOutcome::Answered && r.status == 200;
            const bool heldTooLong = r.outcome == engine::HttpOutcome::Timeout;
            pollAgainIn(answered || heldTooLong ? 0 : kRetryMs);
            if (!answered) return;
            auto list = nlohmann::json::parse(r.body, nullptr, false);
            if (!list.is_array()) return;
            for (const auto& n : list) {
                if (!n.is_object() || !n.contains("id") || !n["id"].is_number_integer()) continue;
                int64_t id = n["id"].get<int64_t>();
                if (id <= m_lastSeen) continue;
                m_lastSeen = id;
                PushNotification notification;
                if (n.contains("message") && n["message"].is_string()) notification.message = n["message"];
                notification.additionalData = n.contains("data") ? n["data"] : nlohmann::json(nullptr);
                deliver(notification);
            }
        });
}

void LocalPushService::start(const std::string&, const std::string&, NotificationHandler onNotification) {
    m_onNotification = std::move(onNotification);
    m_started = true;
    poll();
    // A real push service reports the id some time after starting, never during start.
    m_rt.defer([this, alive = m_lifetime.token()] {
        if (!alive || !m_onId) return;
        auto onId = m_onId;
        onId(m_userId, "");
    });
}

void LocalPushService::pollAgainIn(int64_t ms) {
    m_pollTimer.cancel();
    m_pollTimer = m_rt.timers().performWithDelay(ms, [this](const engine::TimerEvent&) { poll(); });
}

void LocalPushService::setIdHandler(IdHandler onId) { m_onId = std::move(onId); }

void LocalPushService::deliver(const PushNotification& notification) {
    if (!m_started || !m_onNotification) return;
    // A copy keeps the handler alive if it calls start and replaces m_onNotification.
    auto handler = m_onNotification;
    m_rt.guard([&] { handler(notification); });
}

}  // namespace services
