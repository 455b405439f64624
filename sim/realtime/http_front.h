// The HTTP side of the simulated real-time service: hands every request to one handler with a
// reply that may be sent at once or much later (a held long-poll). A reply to a client that has
// gone is dropped: writing to its socket would crash Qt's HTTP server.
#pragma once
#include <QAbstractHttpServer>
#include <functional>
#include <string>
#include "sim/http/responder.h"

namespace sim::realtime {

class Reply {
public:
    explicit Reply(http::Responder responder) : m_responder(std::move(responder)) {}
    // Sends the answer once; later calls and calls after the client left do nothing.
    void send(int status, const std::string& body);
    bool clientGone() const { return m_responder.clientGone(); }
    QTcpSocket* socket() const { return m_responder.socket(); }

private:
    http::Responder m_responder;
};

struct HttpRequest {
    std::string method;       // "GET", "POST", ...
    std::string encodedPath;  // as Qt's URL parser leaves it
    std::string encodedQuery;
    std::string body;
    size_t targetBytes = 0;  // path and query as they came
};

class HttpFront final : public QAbstractHttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, Reply)>;
    explicit HttpFront(Handler handler) : m_handler(std::move(handler)) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Handler m_handler;
};

}  // namespace sim::realtime
