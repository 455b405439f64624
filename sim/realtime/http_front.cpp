// Requests in, guarded replies out.
#include "sim/realtime/http_front.h"
#include "sim/http/method_name.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QUrl>

namespace sim::realtime {
namespace {


}  // namespace

Reply::Reply(QTcpSocket* socket, std::shared_ptr<QHttpServerResponder> responder)
    : m_socket(socket), m_responder(std::move(responder)) {}

bool Reply::clientGone() const { return !m_socket || m_socket->state() != QAbstractSocket::ConnectedState; }

void Reply::send(int status, const std::string& body) {
    auto responder = std::move(m_responder);
    if (!responder || clientGone()) return;
    const QByteArray bytes = QByteArray::fromStdString(body);
    responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(status));
    responder->writeHeader("Content-Type", "text/javascript; charset=\"UTF-8\"");
    responder->writeHeader("Content-Length", QByteArray::number(bytes.size()));
    responder->writeHeader("Cache-Control", "no-cache");
    responder->writeHeader("Access-Control-Allow-Origin", "*");
    responder->writeBody(bytes);
}

bool HttpFront::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    HttpRequest ours;
    ours.method = http::methodName(request.method()).toStdString();
    ours.encodedPath = request.url().path(QUrl::FullyEncoded).toStdString();
    ours.encodedQuery = request.url().query(QUrl::FullyEncoded).toStdString();
    ours.targetBytes = ours.encodedPath.size() + ours.encodedQuery.size();
    ours.body = request.body().toStdString();
    m_handler(ours, Reply(socket, std::make_shared<QHttpServerResponder>(makeResponder(request, socket))));
    return true;
}

void HttpFront::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace sim::realtime
