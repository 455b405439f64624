// Writing a reply once, on a socket that is still there.
#include "sim/http/responder.h"
#include <QHttpServerResponder>

namespace sim::http {

// Sends one reply through state shared by all copies of the responder, while the socket pointer
// turns null when Qt destroys the socket.
Responder::Responder(QTcpSocket* socket, QHttpServerResponder responder)
    : m_socket(socket), m_pending(std::make_shared<Pending>()) {
    m_pending->responder = std::make_unique<QHttpServerResponder>(std::move(responder));
}

bool Responder::clientGone() const {
    return !m_socket || m_socket->state() != QAbstractSocket::ConnectedState;
}

void Responder::setTamper(std::function<void(Reply&)> tamper) { m_pending->tamper = std::move(tamper); }

void Responder::setCutMidBody() { m_pending->cut = true; }

void Responder::send(const Reply& original) {
    // Moving the responder out leaves null for every copy, so later sends return early. A send to
    // a departed client uses it up too.
    auto responder = std::move(m_pending->responder);
    if (!responder || clientGone()) return;
    Reply reply = original;
    // Runs before the length is written, so Content-Length fits the changed body.
    if (m_pending->tamper) m_pending->tamper(reply);
    responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder->writeHeader("Content-Type", reply.contentType);
    responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto& [key, value] : reply.headers) responder->writeHeader(key, value);
    if (!m_pending->cut) return responder->writeBody(reply.body);
    // The header still promises the full length: of 101 bytes, 50 go out. The flush must precede
    // abort, which discards unsent data.
    responder->writeBody(reply.body.left(reply.body.size() / 2));
    m_socket->flush();
    m_socket->abort();
}

}  // namespace sim::http
