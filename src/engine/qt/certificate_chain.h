// Verifies a server's certificate chain against given authorities only, as a TLS client does:
// signatures up to one of them, validity now, server use, and the host name or address. The web
// views vouch with it for servers whose authority the browser does not know.
#pragma once
#include <QList>
#include <QSslCertificate>
#include <QString>

namespace engine {

// True when `chain` (the server's certificate first, then any intermediates) leads to one of
// `authorities` and names `host` (a DNS name, or an IPv4 or IPv6 address).
bool chainVerifies(const QList<QSslCertificate>& chain, const QList<QSslCertificate>& authorities,
                   const QString& host);

}  // namespace engine
