// Reads the kept authority, replaces it when it cannot issue, and issues this run's server
// certificate.
#include "sim/world/world_tls.h"
#include <QFile>
#include "sim/util/private_files.h"
#include "sim/util/random_text.h"

namespace sim {
namespace {

constexpr const char* kAuthorityKeyFile = "ca-key.pem";
constexpr const char* kAuthorityName = "Frothly simulated world authority";

std::string readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace

std::optional<WorldTls> loadOrCreateTls(const QString& dataDir, QString* error) {
    const QString certificatePath = authorityFileIn(dataDir);
    const QString keyPath = dataDir + "/" + kAuthorityKeyFile;
    tls::CertifiedKey authority{readFile(certificatePath), readFile(keyPath)};
    std::string why;
    if (!tls::usableAuthority(authority)) {
        // A name of its own: a client that trusts several worlds finds each one's issuer by name.
        auto made = tls::makeAuthority(std::string(kAuthorityName) + " " + randomText(8, kHex), why);
        // The key first: a certificate never stands beside a key that is not its own for long.
        if (!made || !writePrivateFile(keyPath, made->privateKey) ||
            !writePrivateFile(certificatePath, made->certificate)) {
            if (error)
                *error = "cannot keep a certificate authority in " + dataDir +
                         (why.empty() ? QString() : ": " + QString::fromStdString(why));
            return std::nullopt;
        }
        authority = *made;
    }
    auto server = tls::issueServerCertificate(&authority, {{"localhost"}, {"127.0.0.1"}}, why);
    if (!server) {
        if (error) *error = QString::fromStdString(why);
        return std::nullopt;
    }
    return WorldTls{*server};
}

}  // namespace sim
