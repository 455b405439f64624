// The world's push sender: notifications queued per push user id and fetched by the app's push
// stand-in from a loopback address ("GET /push/<id>?after=N" answers the newer ones). With none
// newer the request is held until one is sent for that id or the client leaves, so a waiting
// app costs no wake-ups; one request is held per id (a newer one answers the older empty).
#pragma once
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/http/responder.h"

namespace sim::http {
class Server;
}

namespace sim::push {

class PushService {
public:
    PushService();
    ~PushService();

    // Listens on 127.0.0.1 (0: a free port); the port, 0 on failure.
    quint16 listen(quint16 port);
    quint16 port() const;
    // "http://127.0.0.1:PORT/push", the address the app polls.
    std::string address() const;
    // Queues a notification for one device and answers its held request; an empty id sends
    // nothing.
    void send(const std::string& pushId, const std::string& message, const nlohmann::json& data);
    // Whether a request of this id waits for news.
    bool holds(const std::string& pushId) const;

private:
    nlohmann::json newerThan(const std::string& pushId, int64_t after) const;
    void serve(const std::string& pushId, int64_t after, http::Responder responder);

    struct Held {
        int64_t after = 0;
        http::Responder responder;
    };
    std::map<std::string, Held> m_held;

    struct Notification {
        int64_t id;
        std::string message;
        nlohmann::json data;
    };
    std::map<std::string, std::vector<Notification>> m_queues;
    int64_t m_nextId = 1;
    std::unique_ptr<http::Server> m_server;
};

}  // namespace sim::push
