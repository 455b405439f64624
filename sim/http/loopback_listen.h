// Listening on 127.0.0.1 for an HTTP server: on the socket held on that port (held_ports.h) when
// there is one, else on a new one.
#pragma once
#include <QAbstractHttpServer>
#include <QSslConfiguration>

namespace sim::http {

// The port listened on, 0 on failure; port 0 lets the system choose.
quint16 listenOnLoopback(QAbstractHttpServer& server, quint16 port);
// The same with TLS: every connection speaks TLS with `configuration`.
quint16 listenOnLoopbackTls(QAbstractHttpServer& server, quint16 port,
                            const QSslConfiguration& configuration);

}  // namespace sim::http
