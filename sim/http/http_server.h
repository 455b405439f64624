// A loopback HTTP server that hands each request to one handler and writes its reply at once.
// Built on QAbstractHttpServer so that routing, 404 and 405 stay ours.
#pragma once
#include "sim/http/http_types.h"
#include <QAbstractHttpServer>
#include <functional>

namespace sim::http {

class Server : public QAbstractHttpServer {
public:
    using Handler = std::function<Reply(const Request&)>;

    explicit Server(Handler handler);

    // Listens on 127.0.0.1; port 0 lets the system choose. Returns the port, 0 on failure.
    quint16 listenLoopback(quint16 port);
    quint16 port() const { return m_port; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Handler m_handler;
    quint16 m_port = 0;
};

}  // namespace sim::http
