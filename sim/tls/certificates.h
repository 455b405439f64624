// Certificates of the simulated world, made with OpenSSL's libcrypto: a certificate authority of
// its own and the server certificates it issues, so that its HTTPS services pass a standard
// verifier that trusts that authority. Keys are EC P-256; everything goes in and out as PEM.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace sim::tls {

// A certificate and its private key, both PEM.
struct CertifiedKey {
    std::string certificate;
    std::string privateKey;
};

// The names a server certificate holds as subject alternative names.
struct ServerNames {
    std::vector<std::string> dns;  // "localhost"
    std::vector<std::string> ip;   // "127.0.0.1"
};

// A new authority: a self-signed CA certificate (may sign server certificates only) valid for
// ten years from an hour ago. Nothing, with a reason, when libcrypto fails.
std::optional<CertifiedKey> makeAuthority(const std::string& commonName, std::string& error);

// A server certificate for `names`, valid for 397 days from an hour ago, signed by `issuer`;
// self-signed when there is no issuer.
std::optional<CertifiedKey> issueServerCertificate(const CertifiedKey* issuer, const ServerNames& names,
                                                   std::string& error);

// Whether the pair is an authority that can issue now: both parse, the key is the
// certificate's, the certificate is a CA's, self-signed and inside its validity with a day to spare.
bool usableAuthority(const CertifiedKey& authority);

}  // namespace sim::tls
