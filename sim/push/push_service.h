// The world's push sender: notifications queued per push user id and fetched by the app's push
// stand-in from a loopback address ("GET /push/<id>?after=N" answers the newer ones).
#pragma once
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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
    // Queues a notification for one device; an empty id sends nothing.
    void send(const std::string& pushId, const std::string& message, const nlohmann::json& data);

private:
    nlohmann::json newerThan(const std::string& pushId, int64_t after) const;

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
