// X.509 v3 certificates built field by field: serial, names, validity, the extensions a verifier
// asks of a CA and of a TLS server, and the signature.
#include "sim/tls/certificates.h"

#include "engine/qt/openssl_owned.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <memory>

namespace sim::tls {
namespace {

using engine::openssl::Owned;
using Key = Owned<EVP_PKEY, EVP_PKEY_free>;
using Cert = Owned<X509, X509_free>;
using Bio = Owned<BIO, BIO_free_all>;
using Extension = Owned<X509_EXTENSION, X509_EXTENSION_free>;
using Number = Owned<BIGNUM, BN_free>;

// Builds certificates with libcrypto and hands them out as PEM pairs. Both makers start from a
// fresh key and newCertificate(), then set the issuer, add the extensions and sign last, because
// the signature covers everything before it. Each step reports failure by a false or null result,
// so a chain of conditions stops at the first one and lastError() turns libcrypto's error queue
// into the reason. The Owned types free each object on every way out.
constexpr long kAuthorityDays = 3650;
// The longest a verifier accepts for a server certificate.
constexpr long kServerDays = 397;
constexpr long kBackdateSeconds = 3600;  // clocks of client and world may differ a little
constexpr const char* kOrganization = "Frothly simulated world";

// Reports the earliest queued error and empties the queue, so that leftovers are not blamed for a
// later failure.
std::string lastError(const char* what) {
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    ERR_clear_error();
    return std::string(what) + ": " + text;
}

Key newKey() { return Key(EVP_EC_gen("P-256")); }

Cert readCertificate(const std::string& pem) {
    // The BIO reads straight from pem's memory without copying, so pem has to outlive it.
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    return Cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

Key readKey(const std::string& pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    return Key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

std::string pemText(BIO* bio) {
    char* data = nullptr;
    // data points into the BIO's own buffer; the text is copied out before the caller frees the
    // BIO.
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

std::string certificatePem(X509* cert) {
    Bio bio(BIO_new(BIO_s_mem()));
    return bio && PEM_write_bio_X509(bio.get(), cert) ? pemText(bio.get()) : std::string();
}

// No cipher or passphrase is passed, so the key is written unencrypted and whoever stores the text
// has to restrict access to it.
std::string keyPem(EVP_PKEY* key) {
    Bio bio(BIO_new(BIO_s_mem()));
    return bio && PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
               ? pemText(bio.get())
               : std::string();
}

// A random positive 127-bit serial number, as verifiers expect of distinct certificates.
bool setRandomSerial(X509* cert) {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
    // Clearing the top bit keeps the number positive and setting the next fixes its length: a
    // first byte of 0x9c becomes 0x1c, then 0x5c.
    bytes[0] &= 0x7f;
    bytes[0] |= 0x40;  // never a leading zero byte
    Number number(BN_bin2bn(bytes, sizeof bytes, nullptr));
    return number && BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(cert));
}

bool setSubject(X509* cert, const std::string& commonName) {
    // This is the certificate's own name object, edited in place and not to be freed here.
    X509_NAME* name = X509_get_subject_name(cert);
    auto add = [&](const char* field, const std::string& value) {
        return X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                          reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1, 0);
    };
    return add("O", kOrganization) && add("CN", commonName);
}

bool setValidity(X509* cert, long days) {
    // Both times count from now, so the span is the given days plus the backdated hour: 397 days
    // and one hour for a server.
    return X509_time_adj_ex(X509_getm_notBefore(cert), 0, -kBackdateSeconds, nullptr) &&
           X509_time_adj_ex(X509_getm_notAfter(cert), static_cast<int>(days), 0, nullptr);
}

bool addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context lets "hash" find the subject's public key and "keyid" the issuer's key
    // identifier, so the key must be set before extensions are added.
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    // X509_add_ext stores a copy; the Owned original is still freed here.
    return extension && X509_add_ext(cert, extension.get(), -1);
}

std::string alternativeNames(const ServerNames& names) {
    std::string list;
    auto add = [&](const char* kind, const std::string& name) {
        list += (list.empty() ? "" : ",") + std::string(kind) + ":" + name;
    };
    for (const auto& name : names.dns) add("DNS", name);
    for (const auto& address : names.ip) add("IP", address);
    return list;
}

// A certificate for `key`, its subject, validity and serial set; issuer and extensions follow.
Cert newCertificate(EVP_PKEY* key, const std::string& commonName, long days) {
    Cert cert(X509_new());
    // The version field counts from zero: 2 means X.509 v3, which extensions require.
    if (!cert || !X509_set_version(cert.get(), 2) || !setRandomSerial(cert.get()) ||
        !setSubject(cert.get(), commonName) || !setValidity(cert.get(), days) ||
        !X509_set_pubkey(cert.get(), key))
        return nullptr;
    return cert;
}

}  // namespace

std::optional<CertifiedKey> makeAuthority(const std::string& commonName, std::string& error) {
    Key key = newKey();
    Cert cert = key ? newCertificate(key.get(), commonName, kAuthorityDays) : nullptr;
    X509* self = cert.get();
    // The subject is also the issuer, which makes it self-signed. pathlen:0 allows no further
    // authority beneath this one.
    if (!cert || !X509_set_issuer_name(self, X509_get_subject_name(self)) ||
        !addExtension(self, self, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") ||
        !addExtension(self, self, NID_key_usage, "critical,keyCertSign,cRLSign") ||
        !addExtension(self, self, NID_subject_key_identifier, "hash") ||
        !X509_sign(self, key.get(), EVP_sha256())) {
        error = lastError("cannot make the certificate authority");
        return std::nullopt;
    }
    return CertifiedKey{certificatePem(self), keyPem(key.get())};
}

std::optional<CertifiedKey> issueServerCertificate(const CertifiedKey* issuer, const ServerNames& names,
                                                   std::string& error) {
    Cert issuerCert = issuer ? readCertificate(issuer->certificate) : nullptr;
    Key issuerKey = issuer ? readKey(issuer->privateKey) : nullptr;
    // Only parsing is checked here; whether the pair matches, is a CA's and is in date is what
    // usableAuthority() tests.
    if (issuer && (!issuerCert || !issuerKey)) {
        error = "the issuing authority does not read as a PEM certificate and key";
        return std::nullopt;
    }
    // Callers must give at least one name: with both lists empty, at(0) throws std::out_of_range.
    const std::string commonName = names.dns.empty() ? names.ip.at(0) : names.dns.front();
    Key key = newKey();
    Cert cert = key ? newCertificate(key.get(), commonName, kServerDays) : nullptr;
    // Without an issuer, the new certificate and its own key take the signer's part in every step
    // below.
    X509* signer = issuer ? issuerCert.get() : cert.get();
    EVP_PKEY* signingKey = issuer ? issuerKey.get() : key.get();
    // The subject key identifier goes in before the authority one: when self-signed,
    // "keyid:always" reads it from this same certificate.
    if (!cert || !X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)) ||
        !addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") ||
        !addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature") ||
        !addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") ||
        !addExtension(cert.get(), signer, NID_subject_alt_name, alternativeNames(names)) ||
        !addExtension(cert.get(), signer, NID_subject_key_identifier, "hash") ||
        !addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always") ||
        !X509_sign(cert.get(), signingKey, EVP_sha256())) {
        error = lastError("cannot issue the server certificate");
        return std::nullopt;
    }
    return CertifiedKey{certificatePem(cert.get()), keyPem(key.get())};
}

bool usableAuthority(const CertifiedKey& authority) {
    Cert cert = readCertificate(authority.certificate);
    Key key = readKey(authority.privateKey);
    // Text that fails to parse leaves entries in the error queue, which a later lastError() would
    // report as its own.
    ERR_clear_error();
    if (!cert || !key || X509_check_private_key(cert.get(), key.get()) != 1) return false;
    // A certificate without a key usage extension reports all bits set and so passes the second
    // test.
    if (X509_check_ca(cert.get()) < 1 || !(X509_get_key_usage(cert.get()) & KU_KEY_CERT_SIGN)) return false;
    if (X509_check_issued(cert.get(), cert.get()) != X509_V_OK) return false;
    time_t tomorrow = std::time(nullptr) + 24 * 3600;
    // Both comparisons return 0 for a time they cannot read, so the strict signs reject that too.
    return X509_cmp_current_time(X509_get0_notBefore(cert.get())) < 0 &&
           X509_cmp_time(X509_get0_notAfter(cert.get()), &tomorrow) > 0;
}

}  // namespace sim::tls
