// The subscribe loop, publish, history and leave of the real-time client.
//
// The loop: a handshake (tt=0, answered at once) whenever the link is not known to be up for
// the current channel mix, then long-polls resuming from the last cursor. A channel change or a
// failure leads to a new handshake; the cursor is kept across it, so the polls that follow
// deliver exactly what was published after the last answer.
#include "services/realtime_client.h"

#include <algorithm>

#include "engine/runtime.h"

namespace services {

namespace {

constexpr int kPollTimeoutMs = 310000;    // the service holds a poll up to about 280 s
constexpr int kRequestTimeoutMs = 15000;  // handshake, publish, history, leave
constexpr int kQuickRetryMs = 500;        // the first retry after a failure
constexpr int kFirstBackoffMs = 2000;     // then doubling ...
constexpr int kMaxBackoffMs = 60000;      // ... up to this, which refusals wait from the start
constexpr int kMaxJitterMs = 1000;
constexpr size_t kMaxUrlBytes = 32 * 1024;

}  // namespace

std::shared_ptr<RealtimeClient> RealtimeClient::create(engine::Runtime& runtime, engine::HttpClient& http,
                                                       RealtimeConfig config) {
    return std::shared_ptr<RealtimeClient>(new RealtimeClient(runtime, http, std::move(config)));
}

RealtimeClient::RealtimeClient(engine::Runtime& runtime, engine::HttpClient& http, RealtimeConfig config)
    : m_runtime(runtime), m_http(http), m_config(std::move(config)), m_jitter(std::random_device{}()) {}

RealtimeClient::~RealtimeClient() {
    m_poll.cancel();
    m_retry.cancel();
}

engine::HttpRequest RealtimeClient::get(const std::string& path, QueryParams params, int timeoutMs) const {
    params.emplace_back("uuid", m_config.uuid);
    params.emplace_back("pnsdk", m_config.pnsdk);
    if (!m_config.authKey.empty()) params.emplace_back("auth", m_config.authKey);
    if (!m_config.secretKey.empty())
        params.emplace_back("timestamp",
                            std::to_string(static_cast<int64_t>(m_runtime.clock().wallSeconds())));
    std::string query = canonicalQuery(std::move(params));
    if (!m_config.secretKey.empty())
        query += "&signature=" + signatureV2(m_config.secretKey, "GET", m_config.publishKey, path, query);
    engine::HttpRequest request;
    request.method = "GET";
    request.url = m_config.origin + path + "?" + query;
    request.timeoutMs = timeoutMs;
    return request;
}

std::string RealtimeClient::channelList() const {
    std::string list;
    for (const auto& [name, channel] : m_channels) {
        if (!list.empty()) list += ',';
        list += percentEncode(name);
    }
    return list;
}

// ---- Channels ----

void RealtimeClient::subscribe(const std::string& channel, Listener listener) {
    if (channel.empty()) return;  // no such channel; the service would refuse the whole poll
    m_channels[channel] = Channel{std::move(listener), Told::Nothing};
    restartSoon();
}

void RealtimeClient::unsubscribe(const std::string& channel) {
    if (m_channels.erase(channel) == 0) return;
    const std::string path = "/v2/presence/sub-key/" + percentEncode(m_config.subscribeKey) + "/channel/" +
                             percentEncode(channel) + "/leave";
    m_http.request(get(path, {}, kRequestTimeoutMs), {});
    restartSoon();
}

// Changes made in one frame (a dashboard subscribing all its machines) make one restart.
void RealtimeClient::restartSoon() {
    m_handshakeNeeded = true;
    if (m_restartQueued) return;
    m_restartQueued = true;
    m_runtime.defer([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        self->m_restartQueued = false;
        self->restart();
    });
}

void RealtimeClient::restart() {
    m_retry.cancel();
    m_poll.cancel();
    if (m_channels.empty()) {
        // Nobody listened in between: a later subscription starts from the present.
        m_cursor = 0;
        m_region = 0;
        m_failures = 0;
        return;
    }
    poll();
}

// ---- The loop ----

void RealtimeClient::poll() {
    m_poll.cancel();
    const bool handshake = m_handshakeNeeded || m_cursor == 0;
    QueryParams params{{"tt", handshake ? "0" : std::to_string(m_cursor)}};
    if (!handshake && m_region != 0) params.emplace_back("tr", std::to_string(m_region));
    const std::string path =
        "/v2/subscribe/" + percentEncode(m_config.subscribeKey) + "/" + channelList() + "/0";
    engine::HttpRequest request =
        get(path, std::move(params), handshake ? kRequestTimeoutMs : kPollTimeoutMs);
    request.longPoll = !handshake;
    m_poll = m_http.request(std::move(request),
                            [weak = weak_from_this(), handshake](const engine::HttpResponse& response) {
                                if (auto self = weak.lock()) self->onPollAnswer(handshake, response);
                            });
}

void RealtimeClient::onPollAnswer(bool handshake, const engine::HttpResponse& response) {
    RequestCategory category = categoryOf(response);
    std::optional<SubscribeAnswer> answer;
    if (category == RequestCategory::Ok) {
        answer = parseSubscribeAnswer(response.body);
        if (!answer) category = RequestCategory::Malformed;
    }
    if (!answer) return onPollFailed(category);

    m_failures = 0;
    if (handshake) {
        m_handshakeNeeded = false;
        if (m_cursor == 0) {  // otherwise resume where the last answer left off
            m_cursor = answer->cursor;
            m_region = answer->region;
        }
    } else {
        m_cursor = answer->cursor;
        m_region = answer->region;
    }
    tellUp();
    if (!handshake) deliver(*answer);
    if (m_restartQueued) return;  // a listener changed the mix: its restart polls
    poll();
}

void RealtimeClient::onPollFailed(RequestCategory category) {
    m_handshakeNeeded = true;
    m_failures += 1;
    const int delay = retryDelayMs(category);
    m_retry.cancel();
    m_retry =
        m_runtime.timers().performWithDelay(delay, [weak = weak_from_this()](const engine::TimerEvent&) {
            if (auto self = weak.lock()) self->poll();
        });
    tellDown();
}

int RealtimeClient::retryDelayMs(RequestCategory category) {
    const int jitter = std::uniform_int_distribution<int>(0, kMaxJitterMs - 1)(m_jitter);
    if (!isTransient(category)) return kMaxBackoffMs + jitter;
    if (m_failures <= 1) return kQuickRetryMs;
    const int doublings = std::min(m_failures - 2, 5);
    return std::min(kFirstBackoffMs << doublings, kMaxBackoffMs) + jitter;
}

// ---- Telling the listeners ----

void RealtimeClient::tellUp() {
    std::map<std::string, RealtimeStatus> news;
    for (auto& [name, channel] : m_channels) {
        if (channel.told == Told::Up) continue;
        news[name] = channel.told == Told::Down ? RealtimeStatus::Reconnected : RealtimeStatus::Connected;
        channel.told = Told::Up;
    }
    tellEach(news);
}

void RealtimeClient::tellDown() {
    std::map<std::string, RealtimeStatus> news;
    for (auto& [name, channel] : m_channels) {
        if (channel.told == Told::Nothing) {
            news[name] = RealtimeStatus::Error;
            channel.told = Told::Error;
        } else if (channel.told == Told::Up) {
            news[name] = RealtimeStatus::Disconnected;
            channel.told = Told::Down;
        }
    }
    tellEach(news);
}

void RealtimeClient::tellEach(const std::map<std::string, RealtimeStatus>& news) {
    for (const auto& [name, status] : news) {
        auto found = m_channels.find(name);  // a listener before may have left it
        if (found == m_channels.end() || !found->second.listener.onStatus) continue;
        auto onStatus = found->second.listener.onStatus;
        m_runtime.guard([&] { onStatus(status); });  // a throwing listener must not stop the loop
    }
}

void RealtimeClient::deliver(const SubscribeAnswer& answer) {
    for (const RealtimeMessage& message : answer.messages) {
        auto found = m_channels.find(message.channel);  // looked up each time: handlers change it
        if (found == m_channels.end() || !found->second.listener.onMessage) continue;
        auto onMessage = found->second.listener.onMessage;
        m_runtime.guard([&] { onMessage(message); });
    }
}

// ---- Publish and history ----

void RealtimeClient::publish(const std::string& channel, const nlohmann::json& message, PublishDone done) {
    const std::string path = "/publish/" + percentEncode(m_config.publishKey) + "/" +
                             percentEncode(m_config.subscribeKey) + "/0/" + percentEncode(channel) + "/0/" +
                             percentEncode(message.dump());
    engine::HttpRequest request = get(path, {{"seqn", std::to_string(++m_seqn)}}, kRequestTimeoutMs);
    if (channel.empty() || request.url.size() > kMaxUrlBytes) {
        // The service would refuse it (empty channel, or past its 32 KiB limit): fail here.
        if (done) m_runtime.defer([done] { done(PublishResult{}); });
        return;
    }
    m_http.request(std::move(request), [weak = weak_from_this(), done](const engine::HttpResponse& response) {
        if (weak.expired() || !done) return;
        PublishResult result;
        if (categoryOf(response) == RequestCategory::Ok) {
            if (auto timetoken = parsePublishAnswer(response.body)) result = {true, *timetoken};
        }
        done(result);
    });
}

void RealtimeClient::history(const std::string& channel, HistoryDone done) {
    const std::string path =
        "/v3/history/sub-key/" + percentEncode(m_config.subscribeKey) + "/channel/" + percentEncode(channel);
    m_http.request(get(path, {{"max", "1"}}, kRequestTimeoutMs),
                   [weak = weak_from_this(), channel, done](const engine::HttpResponse& response) {
                       if (weak.expired() || !done) return;
                       HistoryResult result;
                       if (categoryOf(response) == RequestCategory::Ok) {
                           if (auto answer = parseHistoryAnswer(response.body, channel)) {
                               result.ok = true;
                               result.newest = std::move(answer->newest);
                           }
                       }
                       done(result);
                   });
}

}  // namespace services
