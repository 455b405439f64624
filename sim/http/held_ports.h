// Loopback ports bound before the services that answer on them exist, so that a world can name
// its addresses first and start its services later. A held socket accepts nothing: a connection
// made meanwhile waits in its backlog, and the server that listens on that port later takes the
// socket over, waiting connections and all.
#pragma once
#include <QAbstractHttpServer>
#include <QSslConfiguration>
#include <QtGlobal>

namespace sim::http {

// Binds 127.0.0.1:port (0: a free port the system picks) and holds it; the port, 0 on failure.
quint16 holdLoopbackPort(quint16 port);
// Closes a held port that no server took (its waiting connections are refused); nothing when
// none is held there.
void releaseHeldPort(quint16 port);

// Listens on 127.0.0.1:port, on the socket held there if there is one; the port, 0 on failure.
quint16 listenOnLoopback(QAbstractHttpServer& server, quint16 port);
// The same with TLS: every connection speaks TLS with `configuration`.
quint16 listenOnLoopbackTls(QAbstractHttpServer& server, quint16 port,
                            const QSslConfiguration& configuration);

}  // namespace sim::http
