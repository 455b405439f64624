// The held sockets are the process's own, like any socket it has open: one table, keyed by port.
#include "sim/http/held_ports.h"
#include <map>

namespace sim::http {
namespace {

std::map<quint16, std::unique_ptr<QTcpServer>>& held() {
    static std::map<quint16, std::unique_ptr<QTcpServer>> sockets;
    return sockets;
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

void releaseHeldPort(quint16 port) { takeHeldPort(port); }

std::unique_ptr<QTcpServer> takeHeldPort(quint16 port) {
    auto found = port ? held().find(port) : held().end();
    if (found == held().end()) return nullptr;
    auto socket = std::move(found->second);
    held().erase(found);
    return socket;
}

void holdSocket(std::unique_ptr<QTcpServer> socket) {
    const quint16 port = socket->serverPort();
    held()[port] = std::move(socket);
}

}  // namespace sim::http
