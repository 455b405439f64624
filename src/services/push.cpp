// The local push stand-in.
#include "services/push.h"

#include "engine/runtime.h"

namespace services {

namespace {
// Gives the device a local push id and passes notifications to the app's handler. They come either
// from a direct deliver call or from a repeating poll, and both take the same path through
// deliver, which drops them until start has set a handler. m_lastSeen ties the polls together: it
// is sent with each request and filters each answer.
constexpr int64_t kPollEveryMs = 3000;
}

LocalPushService::LocalPushService(engine::Runtime& rt, std::string deviceId, engine::HttpClient* http,
                                   std::string pollUrl)
    : m_rt(rt), m_userId("local-" + std::move(deviceId)), m_http(http), m_pollUrl(std::move(pollUrl)) {}

LocalPushService::~LocalPushService() {
    m_pollTimer.cancel();
    m_pollRequest.cancel();
}

void LocalPushService::poll() {
    // A request may last up to 10 s while the timer fires every 3 s, so ticks are skipped until
    // the running request ends.
    if (!m_http || m_pollUrl.empty() || m_pollRequest.active()) return;
    engine::HttpRequest request;
    request.method = "GET";
    request.url = m_pollUrl + "/" + m_userId + "?after=" + std::to_string(m_lastSeen);
    request.timeoutMs = 10000;
    m_pollRequest = m_http->request(
        std::move(request), [this, alive = m_lifetime.token()](const engine::HttpResponse& r) {
            if (!alive || r.outcome != engine::HttpOutcome::Answered || r.status != 200) return;
            // With exceptions turned off, malformed text yields a discarded value, which fails the
            // array test below.
            auto list = nlohmann::json::parse(r.body, nullptr, false);
            if (!list.is_array()) return;
            for (const auto& n : list) {
                if (!n.is_object() || !n.contains("id") || !n["id"].is_number_integer()) continue;
                int64_t id = n["id"].get<int64_t>();
                // Ids must rise within an answer: with 4 last seen, a list of 4, 6, 5 delivers
                // just 6.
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
    if (m_http && !m_pollUrl.empty())
        m_pollTimer = m_rt.timers().performWithDelay(
            kPollEveryMs, [this](const engine::TimerEvent&) { poll(); }, 0);
    // A real push service reports the id some time after starting, never during start.
    m_rt.defer([this, alive = m_lifetime.token()] {
        // The id handler is looked up when this runs, so one set shortly after start is still
        // served; one set later gets no id.
        if (!alive || !m_onId) return;
        auto onId = m_onId;
        onId(m_userId, "");
    });
}

void LocalPushService::setIdHandler(IdHandler onId) { m_onId = std::move(onId); }

void LocalPushService::deliver(const PushNotification& notification) {
    if (!m_started || !m_onNotification) return;
    // A copy keeps the handler alive if it calls start and replaces m_onNotification.
    auto handler = m_onNotification;
    m_rt.guard([&] { handler(notification); });
}

}  // namespace services
