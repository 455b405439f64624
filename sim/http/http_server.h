// A loopback HTTP server that hands each request to one handler. Built on QAbstractHttpServer
// so that routing, 404 and 405 stay ours. A path or query that is not UTF-8 once decoded is
// refused with 400 before any handler sees it; a handler that throws answers 500.
#pragma once
#include <QAbstractHttpServer>
#include <functional>
#include "sim/http/http_types.h"
#include "sim/http/responder.h"

namespace sim::http {

class Server : public QAbstractHttpServer {
public:
    // Answers at once.
    using Handler = std::function<Reply(const Request&)>;
    // Answers through the responder, now or later.
    using DeferringHandler = std::function<void(const Request&, Responder)>;

    explicit Server(Handler handler);
    explicit Server(DeferringHandler handler);

    // Listens on 127.0.0.1; port 0 lets the system choose. Returns the port, 0 on failure.
    quint16 listenLoopback(quint16 port);
    quint16 port() const { return m_port; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    DeferringHandler m_handler;
    quint16 m_port = 0;
};

}  // namespace sim::http
