// Push queues and their loopback endpoint.
#include "sim/push/push_service.h"

#include "sim/http/http_server.h"
#include "sim/world/world_addresses.h"

#include <QUrlQuery>

namespace sim::push {

namespace {
constexpr size_t kMaxQueued = 100;  // per device: a device that never asks keeps only the newest
const QString kPrefix = "/push/";
}  // namespace

// The handler serves only GET on "/push/" plus a non-empty id. It uses the queues and held
// requests through `this`; they are declared before the server, so they exist before it does.
PushService::PushService()
    : m_server(std::make_unique<http::Server>([this](const http::Request& r, http::Responder responder) {
          if (r.method != "GET") return responder.send(http::Reply::plain("Only GET is served here", 405));
          if (!r.path.startsWith(kPrefix) || r.path.size() == kPrefix.size())
              return responder.send(http::Reply::plain("Not found: " + r.path, 404));
          bool ok = false;
          // A missing or non-numeric `after` counts as 0; ids start at 1, so that fetches the
          // whole queue.
          int64_t after = QUrlQuery(r.query).queryItemValue("after").toLongLong(&ok);
          serve(r.path.mid(kPrefix.size()).toStdString(), ok ? after : 0, std::move(responder));
      })) {}

void PushService::serve(const std::string& pushId, int64_t after, http::Responder responder) {
    nlohmann::json newer = newerThan(pushId, after);
    if (!newer.empty()) return responder.send(http::Reply::json(newer.dump()));
    // One request is held per id, so the older one gets an empty list before the newcomer takes
    // its place.
    if (auto older = m_held.find(pushId); older != m_held.end()) {
        older->second.responder.send(http::Reply::json("[]"));
        m_held.erase(older);
    }
    m_held.insert_or_assign(pushId, Held{after, std::move(responder)});
}

bool PushService::holds(const std::string& pushId) const {
    auto it = m_held.find(pushId);
    // A client that leaves does not remove its entry; it stays until the next request or send for
    // that id, hence the second check.
    return it != m_held.end() && !it->second.responder.clientGone();
}

PushService::~PushService() { m_held.clear(); }  // dropped unanswered before the server goes

quint16 PushService::listen(quint16 port) { return m_server->listenLoopback(port); }

quint16 PushService::port() const { return m_server->port(); }

std::string PushService::address() const {
    return pushAddress(http::loopbackOrigin(http::Scheme::Http, m_server->port()));
}

void PushService::send(const std::string& pushId, const std::string& message, const nlohmann::json& data) {
    if (pushId.empty()) return;
    auto& queue = m_queues[pushId];
    // Ids come from one counter for all devices, so a single device may see gaps, but its queue
    // stays in ascending order.
    queue.push_back({m_nextId++, message, data});
    // The front is the oldest: a 101st notification pushes out the first, even if it was never
    // fetched.
    if (queue.size() > kMaxQueued) queue.erase(queue.begin());
    auto held = m_held.find(pushId);
    if (held == m_held.end()) return;
    // Moved out first, because erasing the entry destroys what it holds.
    Held waiting = std::move(held->second);
    m_held.erase(held);
    // The request was held because nothing newer was queued, so this list has at most the
    // notification just added.
    waiting.responder.send(http::Reply::json(newerThan(pushId, waiting.after).dump()));
}

nlohmann::json PushService::newerThan(const std::string& pushId, int64_t after) const {
    nlohmann::json out = nlohmann::json::array();
    auto it = m_queues.find(pushId);
    if (it == m_queues.end()) return out;
    for (const auto& n : it->second)
        if (n.id > after) out.push_back({{"id", n.id}, {"message", n.message}, {"data", n.data}});
    return out;
}

}  // namespace sim::push
