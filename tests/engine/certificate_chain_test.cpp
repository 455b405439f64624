// The chain check the web views vouch with: a server certificate passes only when it leads to one
// of the given authorities and names the host asked for, by DNS name or address.
#include <gtest/gtest.h>

#include "engine/qt/certificate_chain.h"
#include "sim/tls/certificates.h"

namespace engine {
namespace {

// Makes authorities and server certificates with the simulator's TLS helpers, turns their PEM text
// into Qt certificates and asks chainVerifies about them. The fixture creates the key pairs, and
// this function converts them both for the chain and for the list of authorities.
QSslCertificate certificateOf(const sim::tls::CertifiedKey& pair) {
    return QSslCertificate(QByteArray::fromStdString(pair.certificate), QSsl::Pem);
}

class CertificateChainTest : public ::testing::Test {
protected:
    sim::tls::CertifiedKey authority(const char* name) {
        return sim::tls::makeAuthority(name, error).value();
    }
    // A null issuer makes the certificate sign itself. The names come in two lists, DNS names
    // first and then addresses.
    QSslCertificate leaf(const sim::tls::CertifiedKey* issuer, sim::tls::ServerNames names) {
        return certificateOf(sim::tls::issueServerCertificate(issuer, names, error).value());
    }
    std::string error;
};

TEST_F(CertificateChainTest, OnlyAChainToAGivenAuthorityForTheHostPasses) {
    const auto trusted = authority("Trusted"), other = authority("Other");
    // The right authority stands second, so a check that looked only at the first would fail the
    // passing cases.
    const QList<QSslCertificate> authorities{certificateOf(other), certificateOf(trusted)};
    const QSslCertificate server = leaf(&trusted, {{"localhost"}, {"127.0.0.1"}});
    struct Case {
        const char* what;
        QList<QSslCertificate> chain;
        QList<QSslCertificate> authorities;
        QString host;
        bool passes;
    };
    // The refused cases mostly change one part of a passing one: the host, the authorities or the
    // issuer. The last two hand over an authority in place of a server certificate, and no
    // certificate at all.
    const Case cases[] = {
        {"by address", {server}, authorities, "127.0.0.1", true},
        {"by name", {server}, authorities, "localhost", true},
        {"another address", {server}, authorities, "127.0.0.2", false},
        {"another name", {server}, authorities, "gateway.example", false},
        {"authority not given", {server}, {certificateOf(other)}, "127.0.0.1", false},
        {"no authority", {server}, {}, "127.0.0.1", false},
        {"another authority's",
         {leaf(&other, {{}, {"127.0.0.1"}})},
         {certificateOf(trusted)},
         "127.0.0.1",
         false},
        {"self-signed", {leaf(nullptr, {{"localhost"}, {"127.0.0.1"}})}, authorities, "127.0.0.1", false},
        {"the authority itself as the server's", {certificateOf(trusted)}, authorities, "127.0.0.1", false},
        {"empty chain", {}, authorities, "127.0.0.1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(chainVerifies(c.chain, c.authorities, c.host), c.passes) << c.what;
}

}  // namespace
}  // namespace engine
