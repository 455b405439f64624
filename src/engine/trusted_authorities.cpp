// PEM files read through Qt's certificate parser, so what is kept is what a verifier can use.
#include "engine/trusted_authorities.h"

#include <QFile>
#include <QSslCertificate>

namespace engine {

bool TrustedAuthorities::addFile(const std::string& path, std::string& error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read the certificate authority file " + path;
        return false;
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty()) {
        error = "the certificate authority file " + path + " holds no PEM certificate";
        return false;
    }
    for (const auto& certificate : certificates) m_pem.push_back(certificate.toPem().toStdString());
    return true;
}

}  // namespace engine
