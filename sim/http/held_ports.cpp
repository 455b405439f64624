// The held sockets are the process's own, like any socket it has open: one table for the
// process, keyed by port. A plain server takes the held socket itself, a TLS server its
// descriptor; either way the connections queued on it come along.
#include "sim/http/held_ports.h"
#include <unistd.h>
#include <QSslServer>
#include <QTcpServer>
#include <map>
#include <memory>

namespace sim::http {
namespace {

std::map<quint16, std::unique_ptr<QTcpServer>>& held() {
    static std::map<quint16, std::unique_ptr<QTcpServer>> sockets;
    return sockets;
}

std::unique_ptr<QTcpServer> takeHeld(quint16 port) {
    auto found = port ? held().find(port) : held().end();
    if (found == held().end()) return nullptr;
    auto socket = std::move(found->second);
    held().erase(found);
    return socket;
}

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

quint16 holdLoopbackPort(quint16 port) {
    auto socket = std::make_unique<QTcpServer>();
    if (!socket->listen(QHostAddress::LocalHost, port)) return 0;
    socket->pauseAccepting();
    const quint16 bound = socket->serverPort();
    held()[bound] = std::move(socket);
    return bound;
}

void releaseHeldPort(quint16 port) { takeHeld(port); }

quint16 listenOnLoopback(QAbstractHttpServer& server, quint16 port) {
    auto socket = takeHeld(port);
    if (!socket) return server.listen(QHostAddress::LocalHost, port);
    QTcpServer* listener = socket.release();
    server.bind(listener);  // the server owns it, and answers what it accepts from now on
    listener->resumeAccepting();
    return listener->serverPort();
}

quint16 listenOnLoopbackTls(QAbstractHttpServer& server, quint16 port,
                            const QSslConfiguration& configuration) {
    server.sslSetup(configuration);
    auto socket = takeHeld(port);
    if (!socket) return server.listen(QHostAddress::LocalHost, port);
    auto listener = tlsOn(std::move(socket), configuration);
    if (!listener) return 0;
    const quint16 bound = listener->serverPort();
    server.bind(listener.release());
    return bound;
}

}  // namespace sim::http
