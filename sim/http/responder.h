// The way back to one client: a reply sent at once or later (after work off the request
// thread, or a held poll). Copies share it; only the first send goes out, and nothing is
// written to a client that has gone (writing to its socket would crash Qt's HTTP server).
#pragma once
#include <QPointer>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include "sim/http/http_types.h"

class QHttpServerResponder;

namespace sim::http {

class Responder {
public:
    Responder(QTcpSocket* socket, QHttpServerResponder responder);

    void send(const Reply& reply);
    bool clientGone() const;
    QTcpSocket* socket() const { return m_socket; }

    // The fault switch's hooks: a change made to the reply before it goes out, and a send that
    // writes the head and half the body, then drops the connection.
    void setTamper(std::function<void(Reply&)> tamper);
    void setCutMidBody();

private:
    struct Pending {
        std::unique_ptr<QHttpServerResponder> responder;
        std::function<void(Reply&)> tamper;
        bool cut = false;
    };
    QPointer<QTcpSocket> m_socket;  // taken before the responder, which does not notice a close
    std::shared_ptr<Pending> m_pending;
};

}  // namespace sim::http
