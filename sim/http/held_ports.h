// Loopback ports bound before the services that answer on them exist, so that a world can name
// its addresses first and start its services later. A held socket accepts nothing: a connection
// made meanwhile waits in its backlog, and the server that listens on that port later takes the
// socket over, waiting connections and all (loopback_listen.h).
#pragma once
#include <QTcpServer>
#include <memory>

namespace sim::http {

// Binds 127.0.0.1:port (0: a free port the system picks) and holds it; the port, 0 on failure.
quint16 holdLoopbackPort(quint16 port);
// Closes a held port that no server took (its waiting connections are refused); nothing when
// none is held there.
void releaseHeldPort(quint16 port);
// The socket held on `port`, to listen with from now on; null when none is.
std::unique_ptr<QTcpServer> takeHeldPort(quint16 port);
// Holds a socket another part of the process bound and held (a module's copy of this table
// gets the program's sockets so).
void holdSocket(std::unique_ptr<QTcpServer> socket);

}  // namespace sim::http
