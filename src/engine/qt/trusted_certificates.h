// The runtime's trusted authorities as Qt certificates, parsed when a TLS peer is to be checked
// (parsing loads Qt's TLS back-end, which a process that speaks no TLS never needs).
#pragma once
#include <QList>
#include <QSslCertificate>

#include "engine/trusted_authorities.h"

namespace engine {

inline QList<QSslCertificate> trustedCertificates(const TrustedAuthorities& trusted) {
    QList<QSslCertificate> certificates;
    for (const auto& pem : trusted.pem())
        certificates += QSslCertificate::fromData(QByteArray::fromStdString(pem), QSsl::Pem);
    return certificates;
}

}  // namespace engine
