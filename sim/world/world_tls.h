// The world's TLS: a certificate authority made the first time a data folder is used and kept in
// it (the certificate in "ca.pem", which apps trust, its key in "ca-key.pem", both readable by
// their owner only; a missing or damaged pair is made anew), and a server certificate for
// localhost and 127.0.0.1 that it issues at every start and keeps in memory only.
#pragma once
#include <QFileInfo>
#include <QString>
#include <optional>
#include "sim/tls/certificates.h"

namespace sim {

struct WorldTls {
    tls::CertifiedKey server;
};

std::optional<WorldTls> loadOrCreateTls(const QString& dataDir, QString* error);
// The absolute path of the authority's certificate in a data folder, there or not yet.
inline QString authorityFileIn(const QString& dataDir) {
    return QFileInfo(dataDir + "/ca.pem").absoluteFilePath();
}

}  // namespace sim
