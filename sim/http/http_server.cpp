// Turns Qt's request into ours, runs the handler and writes the reply on the same socket.
#include "sim/http/http_server.h"
#include "sim/http/method_name.h"
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QUrl>

namespace sim::http {
namespace {


QHttpServerResponder::StatusCode statusCode(int status) {
    return static_cast<QHttpServerResponder::StatusCode>(status);
}

}  // namespace

Server::Server(Handler handler) : m_handler(std::move(handler)) {}

quint16 Server::listenLoopback(quint16 port) {
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port;
}

bool Server::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    Request ours;
    ours.method = methodName(request.method());
    ours.path = request.url().path(QUrl::FullyDecoded);
    ours.query = request.url().query(QUrl::FullyEncoded);
    for (const auto& [key, value] : request.headers()) ours.headers.emplace_back(key, value);
    ours.body = request.body();

    Reply reply = m_handler(ours);
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(statusCode(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto& [key, value] : reply.headers) responder.writeHeader(key, value);
    responder.writeBody(reply.body);
    return true;
}

void Server::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    case QHttpServerRequest::Method::Unknown:
    case QHttpServerRequest::Method::AnyKnown: break;
    }
    return "UNKNOWN";
}

}  // namespace sim::http
