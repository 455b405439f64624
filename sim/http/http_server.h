// A loopback HTTP server that hands each request to one handler. Built on QAbstractHttpServer
// so that routing, 404 and 405 stay ours. A path or query that is not UTF-8 once decoded is
// refused with 400 before any handler sees it; a handler that throws answers 500. It may listen
// on a second port with TLS, where the same handler answers.
#pragma once
#include <QAbstractHttpServer>
#include <functional>
#include "sim/http/http_types.h"
#include "sim/http/origin.h"
#include "sim/http/responder.h"
#include "sim/tls/certificates.h"

namespace sim::http {

class Server : public QAbstractHttpServer {
public:
    // Answers at once.
    using Handler = std::function<Reply(const Request&)>;
    // Answers through the responder, now or later.
    using DeferringHandler = std::function<void(const Request&, Responder)>;

    explicit Server(Handler handler);
    explicit Server(DeferringHandler handler);

    // Listens on 127.0.0.1 (on the socket held there, see held_ports.h); port 0 lets the system
    // choose. Returns the port, 0 on failure.
    quint16 listenLoopback(quint16 port);
    quint16 port() const { return m_port; }
    // Listens on 127.0.0.1 with TLS, presenting `identity` (after any plain listening: every
    // later one would speak TLS too). Returns the port, 0 on failure.
    quint16 listenLoopbackTls(quint16 port, const tls::CertifiedKey& identity);
    quint16 tlsPort() const { return m_tlsPort; }
    // "http://127.0.0.1:PORT" or "https://127.0.0.1:TLSPORT", no slash at the end.
    std::string origin(Scheme scheme) const;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    DeferringHandler m_handler;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
};

}  // namespace sim::http
