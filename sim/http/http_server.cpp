// Turns Qt's request into ours, checks its text, runs the handler and keeps a failing handler
// from ending the server.
#include "sim/http/http_server.h"
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>
#include <QUrl>
#include <nlohmann/json.hpp>
#include "sim/http/form.h"
#include "sim/http/loopback_listen.h"
#include "sim/http/method_name.h"
#include "sim/util/utf8.h"

namespace sim::http {
namespace {

// Runs each request through one handler, on a plain and a TLS port alike. handleRequest() makes
// the responder, has readRequest() copy and check the request, then calls m_handler, which may
// answer at once or keep the responder for later. Both constructors end in that one deferring
// form.
Reply failure(const char* message, int status) {
    return Reply::json(nlohmann::json{{"Status", "fail"}, {"Message", message}}.dump(), status);
}

// The request in our terms; nothing when its path or query does not decode to UTF-8.
std::optional<Request> readRequest(const QHttpServerRequest& request) {
    Request ours;
    ours.method = methodName(request.method());
    // Decoded to bytes first so that they can be checked: "%FF" becomes a lone byte FF, which is
    // not UTF-8, and the request is refused.
    const QByteArray path =
        QByteArray::fromPercentEncoding(request.url().path(QUrl::FullyEncoded).toLatin1());
    if (!isUtf8(path.toStdString())) return std::nullopt;
    ours.path = QString::fromUtf8(path);
    ours.query = request.url().query(QUrl::FullyEncoded);
    // The parsed form is dropped; this only tests that the query decodes, and ours.query stays
    // percent-encoded.
    if (!parseForm(ours.query.toLatin1())) return std::nullopt;
    for (const auto& [key, value] : request.headers()) ours.headers.emplace_back(key, value);
    ours.body = request.body();
    return ours;
}

}  // namespace

// Wraps a handler that returns its reply, sending that reply before the call ends.
Server::Server(Handler handler)
    : m_handler([handler = std::move(handler)](const Request& request, Responder responder) {
          responder.send(handler(request));
      }) {}

Server::Server(DeferringHandler handler) : m_handler(std::move(handler)) {}

quint16 Server::listenLoopback(quint16 port) {
    m_port = listenOnLoopback(*this, port);
    return m_port;
}

quint16 Server::listenLoopbackTls(quint16 port, const tls::CertifiedKey& identity) {
    const QSslCertificate certificate(QByteArray::fromStdString(identity.certificate), QSsl::Pem);
    const QSslKey key(QByteArray::fromStdString(identity.privateKey), QSsl::Ec, QSsl::Pem);
    // The key is read as an elliptic-curve key in PEM; one of another kind comes out null and ends
    // here, before any port is bound.
    if (certificate.isNull() || key.isNull()) return 0;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    m_tlsPort = listenOnLoopbackTls(*this, port, configuration);
    return m_tlsPort;
}

std::string Server::origin(Scheme scheme) const {
    return loopbackOrigin(scheme, scheme == Scheme::Https ? m_tlsPort : m_port);
}

bool Server::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Made before the request is read, so that a request that cannot be decoded can still be
    // answered.
    Responder responder(socket, makeResponder(request, socket));
    const std::optional<Request> ours = readRequest(request);
    if (!ours) {
        responder.send(failure("The address is not valid UTF-8 once decoded.", 400));
        return true;
    }
    try {
        // The responder is passed as a copy, which leaves this one for the catch blocks. They
        // cover only what is thrown during this call, not work a handler puts off.
        m_handler(*ours, responder);
    } catch (const std::exception& error) {
        qWarning("http: a %s request failed: %s", ours->method.constData(), error.what());
        responder.send(failure("Internal server error", 500));
    } catch (...) {
        qWarning("http: a %s request failed", ours->method.constData());
        responder.send(failure("Internal server error", 500));
    }
    // True tells Qt the request was dealt with, even after a failure; false would lead it to
    // missingHandler().
    return true;
}

void Server::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace sim::http
