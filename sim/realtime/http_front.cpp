// Requests in, guarded replies out.
#include "sim/realtime/http_front.h"
#include "sim/http/method_name.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QUrl>

namespace sim::realtime {

// Turns each Qt request into plain strings and passes it to the handler with a Reply bound to the
// request's socket. The handler may answer at once or keep the Reply for later; either way send()
// adds the same content type and headers.
void Reply::send(int status, const std::string& body) {
    m_responder.send({status,
                      "text/javascript; charset=\"UTF-8\"",
                      QByteArray::fromStdString(body),
                      {{"Cache-Control", "no-cache"}, {"Access-Control-Allow-Origin", "*"}}});
}

bool HttpFront::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    HttpRequest ours;
    ours.method = http::methodName(request.method()).toStdString();
    ours.encodedPath = request.url().path(QUrl::FullyEncoded).toStdString();
    ours.encodedQuery = request.url().query(QUrl::FullyEncoded).toStdString();
    // The "?" is not counted: "/time/0" with "uuid=a" gives 7 + 6 = 13.
    ours.targetBytes = ours.encodedPath.size() + ours.encodedQuery.size();
    ours.body = request.body().toStdString();
    m_handler(ours, Reply(http::Responder(socket, makeResponder(request, socket))));
    // True tells Qt the request is taken, even while its reply is still held.
    return true;
}

void HttpFront::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace sim::realtime
