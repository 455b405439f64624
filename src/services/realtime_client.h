// The app's one real-time client, speaking PubNub's REST protocol over the engine's HTTP: one
// multiplexed subscribe long-poll for every channel, publish, history, leave, and reconnection
// by itself. Everything runs on the event thread; every callback it hands out holds a weak
// reference to it, and destroying it cancels its poll and its timers.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/forward.h"
#include "engine/http.h"
#include "engine/timers.h"
#include "services/realtime_answers.h"
#include "services/realtime_config.h"
#include "services/realtime_status.h"
#include "services/realtime_wire.h"

namespace services {

class RealtimeClient : public std::enable_shared_from_this<RealtimeClient> {
public:
    using MessageHandler = std::function<void(const RealtimeMessage& message)>;
    using StatusHandler = std::function<void(RealtimeStatus status)>;
    struct Listener {
        MessageHandler onMessage;
        StatusHandler onStatus;
    };
    struct PublishResult {
        bool sent = false;
        uint64_t timetoken = 0;
    };
    struct HistoryResult {
        bool ok = false;                        // false: no usable answer
        std::optional<RealtimeMessage> newest;  // none when the channel holds no message
    };
    using PublishDone = std::function<void(const PublishResult&)>;
    using HistoryDone = std::function<void(const HistoryResult&)>;

    static std::shared_ptr<RealtimeClient> create(engine::Runtime& runtime, engine::HttpClient& http,
                                                  RealtimeConfig config);
    ~RealtimeClient();
    RealtimeClient(const RealtimeClient&) = delete;
    RealtimeClient& operator=(const RealtimeClient&) = delete;

    // Adds the channel to the poll, or replaces its listener: the earlier one hears nothing
    // more. The listener hears Connected once the service has answered for the new mix.
    void subscribe(const std::string& channel, Listener listener);
    // Takes the channel out of the poll (no listener of it is called afterwards) and announces
    // the leave. Nothing for a channel that is not subscribed.
    void unsubscribe(const std::string& channel);
    bool subscribed(const std::string& channel) const { return m_channels.count(channel) > 0; }

    // Publishes the message as JSON with GET; sent only once, never retried.
    void publish(const std::string& channel, const nlohmann::json& message, PublishDone done = {});
    // The newest stored message of the channel.
    void history(const std::string& channel, HistoryDone done);

private:
    RealtimeClient(engine::Runtime& runtime, engine::HttpClient& http, RealtimeConfig config);

    // What the subscriber of a channel has been told about the link.
    enum class Told { Nothing, Error, Up, Down };
    struct Channel {
        Listener listener;
        Told told = Told::Nothing;
    };

    engine::HttpRequest get(const std::string& path, QueryParams params, int timeoutMs) const;
    std::string channelList() const;
    void restartSoon();
    void restart();
    void poll();
    void onPollAnswer(bool handshake, const engine::HttpResponse& response);
    void onPollFailed(RequestCategory category);
    // Tells each subscriber that the link is up (or down) if it has not been told so yet.
    void tellUp();
    void tellDown();
    void tellEach(const std::map<std::string, RealtimeStatus>& news);
    void deliver(const SubscribeAnswer& answer);
    int retryDelayMs(RequestCategory category);

    engine::Runtime& m_runtime;
    engine::HttpClient& m_http;
    const RealtimeConfig m_config;
    std::map<std::string, Channel> m_channels;
    uint64_t m_cursor = 0;  // 0: none yet, the next poll is a plain handshake
    int m_region = 0;
    bool m_handshakeNeeded = true;
    bool m_restartQueued = false;
    int m_failures = 0;  // in a row
    uint64_t m_seqn = 0;
    engine::HttpHandle m_poll;
    engine::Timer m_retry;
    std::minstd_rand m_jitter;
};

}  // namespace services
