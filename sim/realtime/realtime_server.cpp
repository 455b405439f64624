// Lifecycle, timetokens, storage and the held polls of the simulated real-time service.
#include "sim/realtime/realtime_server.h"

#include <algorithm>
#include <cmath>

#include "sim/http/loopback_listen.h"
#include "sim/http/origin.h"
#include "sim/realtime/http_front.h"
#include "sim/world/clock.h"

namespace sim::realtime {
namespace {

// Runs the service's port and carries each message from publisher to readers. A publish goes
// through store(), which stamps it, saves it, answers the polls waiting on its channel and then
// calls the in-process listeners. Polls with nothing to deliver are held until a message, a
// deadline, a disconnect or stop() removes them. One clock callback at a time serves the deadlines
// of all held polls.
constexpr size_t kKeptPerChannel = 100;  // the most a history page can ask for
constexpr size_t kKeptInAll = 20000;

}  // namespace

RealtimeServer::RealtimeServer(Clock& clock, RealtimeOptions options)
    : m_clock(clock),
      m_options(std::move(options)),
      m_keys{m_options.publishKey, m_options.subscribeKey, m_options.secretKey, m_options.authKey},
      m_store(kKeptPerChannel, kKeptInAll) {}

RealtimeServer::~RealtimeServer() { stop(); }

quint16 RealtimeServer::listen() {
    if (m_front) return m_port;
    m_front = std::make_unique<HttpFront>(
        [this](const HttpRequest& request, Reply reply) { handle(request, std::move(reply)); });
    // A port obtained once is kept in m_port through stop(), so listening again asks for that one
    // and not for m_options.port.
    const quint16 port = http::listenOnLoopback(*m_front, m_port ? m_port : m_options.port);
    if (port == 0) {
        m_front.reset();
        return 0;
    }
    m_port = port;
    return port;
}

void RealtimeServer::stop() {
    // Taking a poll without answering drops its reply, and this happens while the front and its
    // sockets still exist.
    for (uint64_t id : m_polls.all()) m_polls.take(id);
    m_front.reset();  // closes the port and every connection
    m_subscribeSockets.clear();
}

void RealtimeServer::restart() {
    subscribeConnections();  // forgets the closed ones
    // abort() emits disconnected at once, which runs the handlers set in hold() inside this loop;
    // the loop therefore walks a copy, whose QPointers turn null if a socket is deleted.
    const auto sockets = m_subscribeSockets;
    for (const auto& socket : sockets)
        if (socket) socket->abort();
    stop();
    listen();
}

std::string RealtimeServer::origin() const { return http::loopbackOrigin(http::Scheme::Http, m_port); }

// Unique and increasing, in 100 ns units since 1970 as the wire has them (17 digits).
uint64_t RealtimeServer::issueTimetoken() {
    const auto fromClock = static_cast<uint64_t>(std::llround(m_clock.wallSeconds() * 1000.0)) * 10000u;
    // Two calls in one millisecond, or a clock set back, still give rising values: at
    // 1700000000.123 s the first is 17000000001230000, the next 17000000001230001.
    m_lastTimetoken = std::max(m_lastTimetoken + 1, fromClock);
    return m_lastTimetoken;
}

// ---- Messages ----

uint64_t RealtimeServer::publish(const std::string& channel, const nlohmann::json& message,
                                 const std::string& publisher) {
    return store(channel, message, publisher, true);
}

std::shared_ptr<const RealtimeServer::Listener> RealtimeServer::watch(const std::string& channel,
                                                                      Listener listener) {
    // The map gets only a weak reference, so the caller's token alone keeps the listener alive.
    auto token = std::make_shared<const Listener>(std::move(listener));
    m_listeners[channel].push_back(token);
    return token;
}

uint64_t RealtimeServer::store(const std::string& channel, nlohmann::json message,
                               const std::string& publisher, bool inHistory) {
    const uint64_t timetoken = issueTimetoken();
    StoredMessage stored{timetoken, channel, std::move(message), publisher, inHistory};
    // Saved before any poll is answered, since answers are read from the store.
    m_store.add(stored);
    for (uint64_t id : m_polls.waitingOn(channel)) {
        if (auto poll = m_polls.take(id)) answer(*poll);
    }
    auto found = m_listeners.find(channel);
    if (found == m_listeners.end()) return timetoken;
    std::erase_if(found->second, [](const auto& weak) { return weak.expired(); });
    const auto listeners = found->second;  // a listener may watch or publish in turn
    if (listeners.empty()) m_listeners.erase(found);
    for (const auto& weak : listeners) {
        // Locking keeps the listener alive during its call and skips one whose token an earlier
        // listener released.
        if (auto listener = weak.lock()) (*listener)(stored);
    }
    return timetoken;
}

// ---- Held polls ----

void RealtimeServer::hold(HeldPoll poll) {
    QTcpSocket* socket = poll.reply.socket();
    const uint64_t id = m_polls.hold(std::move(poll));
    // With the front as context object, the connection ends when stop() destroys it.
    m_polls.find(id)->onClientGone =
        QObject::connect(socket, &QTcpSocket::disconnected, m_front.get(), [this, id] { m_polls.take(id); });
    armExpiry();
}

void RealtimeServer::armExpiry() {
    const auto oldest = m_polls.oldest();
    if (m_expiryArmed || !oldest) return;
    m_expiryArmed = true;
    // An overdue poll gives a negative difference, raised to 1 ms so that it is answered from a
    // later callback.
    const int64_t delay = std::max<int64_t>(1, oldest->second - m_clock.steadyMs());
    m_clock.callAfter(delay, [this, alive = m_lifetime.token()] {
        // The server may be destroyed before the clock calls back; the token is tested before any
        // member is touched.
        if (!alive) return;
        m_expiryArmed = false;
        expireDue();
    });
}

void RealtimeServer::expireDue() {
    const int64_t now = m_clock.steadyMs();
    // The oldest is looked up afresh each round because answering may change the held polls. If
    // the poll the callback was set for has already gone, nothing is due and armExpiry() sets the
    // next one.
    while (auto oldest = m_polls.oldest()) {
        if (oldest->second > now) break;
        if (auto poll = m_polls.take(oldest->first)) answer(*poll);
    }
    armExpiry();
}

void RealtimeServer::noteSubscribeSocket(QTcpSocket* socket) {
    if (!socket) return;
    subscribeConnections();  // forgets the closed ones
    // A kept-alive connection carries many polls but counts once.
    if (std::find(m_subscribeSockets.begin(), m_subscribeSockets.end(), socket) == m_subscribeSockets.end())
        m_subscribeSockets.emplace_back(socket);
}

size_t RealtimeServer::subscribeConnections() {
    std::erase_if(m_subscribeSockets, [](const QPointer<QTcpSocket>& s) {
        return !s || s->state() != QAbstractSocket::ConnectedState;
    });
    return m_subscribeSockets.size();
}

}  // namespace sim::realtime
