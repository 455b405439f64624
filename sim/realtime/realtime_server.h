// The simulated PubNub-compatible real-time service on loopback: v2 subscribe long-polls over
// several channels, publish (GET and POST), history (v2 and v3), leave and time, with
// signature and auth checks when keys are configured. In-process parts of the world (the
// machine controllers) publish and listen through its C++ API, so every message lands in the
// same storage and reaches the same subscribers. It runs on the caller's event loop and on the
// world's clock.
#pragma once
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/lifetime.h"
#include "sim/realtime/access.h"
#include "sim/realtime/held_polls.h"
#include "sim/realtime/message_store.h"

namespace sim {
class Clock;
namespace faults {
class FaultSwitch;
}
}  // namespace sim

namespace sim::realtime {

class HttpFront;

struct RealtimeOptions {
    quint16 port = 0;  // 0: a free port
    std::string publishKey, subscribeKey;
    std::optional<std::string> secretKey;  // requests must then be signed (or carry the auth key)
    std::optional<std::string> authKey;    // requests must then carry it as `auth`
    int64_t holdMs = 280000;               // how long an idle subscribe poll is held
};

class RealtimeServer {
public:
    using Listener = std::function<void(const StoredMessage&)>;

    RealtimeServer(Clock& clock, RealtimeOptions options);
    ~RealtimeServer();
    RealtimeServer(const RealtimeServer&) = delete;
    RealtimeServer& operator=(const RealtimeServer&) = delete;

    // Listens on 127.0.0.1; after a stop, on the same port again. Returns the port, 0 on failure.
    quint16 listen();
    // Closes the port and every connection; held polls go unanswered. Stored messages stay.
    void stop();
    // As a service that restarts: every subscribe connection dropped (held polls with them),
    // then listening again on the same port with everything stored.
    void restart();
    // The faults its subscribe requests meet (nothing: none).
    void setFaults(faults::FaultSwitch* faults) { m_faults = faults; }
    quint16 port() const { return m_port; }
    std::string origin() const;  // "http://127.0.0.1:PORT"

    // Publishes as a client would; returns the message's timetoken.
    uint64_t publish(const std::string& channel, const nlohmann::json& message, const std::string& publisher);
    // Calls the listener with every message published on the channel from now on, for as long
    // as the returned token is kept.
    [[nodiscard]] std::shared_ptr<const Listener> watch(const std::string& channel, Listener listener);

    size_t heldPolls() const { return m_polls.size(); }
    // The subscribe polls held for one subscriber (the `uuid` it sends).
    size_t heldPollsOf(const std::string& uuid) const { return m_polls.heldFor(uuid); }
    // Connections that carried a subscribe request and are still open.
    size_t subscribeConnections();

private:
    void handle(const HttpRequest& request, Reply reply);
    void route(const HttpRequest& request, Reply reply);
    void subscribe(const std::vector<std::string>& segments, const Query& query, Reply reply);
    void publishRequest(const HttpRequest& request, const std::vector<std::string>& segments,
                        const Query& query, Reply reply);
    void historyV2(const std::vector<std::string>& segments, const Query& query, Reply reply);
    void historyV3(const std::vector<std::string>& segments, const Query& query, Reply reply);
    void leave(Reply reply);

    uint64_t store(const std::string& channel, nlohmann::json message, const std::string& publisher,
                   bool inHistory);
    uint64_t issueTimetoken();
    void answer(HeldPoll& poll);
    void hold(HeldPoll poll);
    void expireDue();
    void armExpiry();
    void noteSubscribeSocket(QTcpSocket* socket);

    Clock& m_clock;
    RealtimeOptions m_options;
    AccessKeys m_keys;
    std::unique_ptr<HttpFront> m_front;
    quint16 m_port = 0;
    MessageStore m_store;
    HeldPolls m_polls;
    bool m_expiryArmed = false;
    uint64_t m_lastTimetoken = 0;
    std::unordered_map<std::string, std::vector<std::weak_ptr<const Listener>>> m_listeners;
    std::vector<QPointer<QTcpSocket>> m_subscribeSockets;
    faults::FaultSwitch* m_faults = nullptr;
    engine::Lifetime m_lifetime;  // for calls the clock makes later
};

}  // namespace sim::realtime
