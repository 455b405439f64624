// Writing a reply once, on a socket that is still there.
#include "sim/http/responder.h"
#include <QHttpServerResponder>

namespace sim::http {

Responder::Responder(QTcpSocket* socket, QHttpServerResponder responder)
    : m_socket(socket),
      m_pending(std::make_shared<std::unique_ptr<QHttpServerResponder>>(
          std::make_unique<QHttpServerResponder>(std::move(responder)))) {}

bool Responder::clientGone() const { return !m_socket || m_socket->state() != QAbstractSocket::ConnectedState; }

void Responder::send(const Reply& reply) {
    auto responder = std::move(*m_pending);
    if (!responder || clientGone()) return;
    responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder->writeHeader("Content-Type", reply.contentType);
    responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto& [key, value] : reply.headers) responder->writeHeader(key, value);
    responder->writeBody(reply.body);
}

}  // namespace sim::http
