// A plain server takes the held socket itself, a TLS server its descriptor; either way the
// connections queued on it come along.
#include "sim/http/loopback_listen.h"
#include <unistd.h>
#include <QSslServer>
#include <memory>
#include "sim/http/held_ports.h"

namespace sim::http {
namespace {

// The TLS server that listens on the held socket's descriptor from now on; null when it cannot.
std::unique_ptr<QSslServer> tlsOn(std::unique_ptr<QTcpServer> socket,
                                  const QSslConfiguration& configuration) {
    const int descriptor = ::dup(static_cast<int>(socket->socketDescriptor()));
    socket.reset();  // closes its own descriptor; the socket stays open under the copy
    if (descriptor < 0) return nullptr;
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    if (server->setSocketDescriptor(descriptor)) return server;
    ::close(descriptor);
    return nullptr;
}

}  // namespace

quint16 listenOnLoopback(QAbstractHttpServer& server, quint16 port) {
    auto socket = takeHeldPort(port);
    if (!socket) return server.listen(QHostAddress::LocalHost, port);
    QTcpServer* listener = socket.release();
    server.bind(listener);  // the server owns it, and answers what it accepts from now on
    listener->resumeAccepting();
    return listener->serverPort();
}

quint16 listenOnLoopbackTls(QAbstractHttpServer& server, quint16 port,
                            const QSslConfiguration& configuration) {
    server.sslSetup(configuration);
    auto socket = takeHeldPort(port);
    if (!socket) return server.listen(QHostAddress::LocalHost, port);
    auto listener = tlsOn(std::move(socket), configuration);
    if (!listener) return 0;
    const quint16 bound = listener->serverPort();
    server.bind(listener.release());
    return bound;
}

}  // namespace sim::http
