// The check through OpenSSL's verifier, with a store that holds the given authorities and
// nothing else.
#include "engine/qt/certificate_chain.h"

#include "engine/qt/openssl_owned.h"

#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <QHostAddress>
#include <memory>

namespace engine {
namespace {

using engine::openssl::Owned;
using Cert = Owned<X509, X509_free>;
using Store = Owned<X509_STORE, X509_STORE_free>;
using StoreContext = Owned<X509_STORE_CTX, X509_STORE_CTX_free>;
// Frees the certificates along with the stack, so a certificate pushed onto it must not keep
// another owner.
void freeCerts(STACK_OF(X509) * list) { sk_X509_pop_free(list, X509_free); }
using Certs = Owned<STACK_OF(X509), freeCerts>;

// Null for a null certificate, whose DER is empty, and for bytes OpenSSL cannot parse; callers
// treat both as failure.
Cert fromQt(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    // d2i_X509 moves the pointer it is given past what it read, hence the separate `bytes`.
    return Cert(der.isEmpty() ? nullptr : d2i_X509(nullptr, &bytes, der.size()));
}

bool expectHost(X509_VERIFY_PARAM* param, const QString& host) {
    const QByteArray name = host.toUtf8();
    if (!QHostAddress(host).isNull()) return X509_VERIFY_PARAM_set1_ip_asc(param, name.constData()) == 1;
    return X509_VERIFY_PARAM_set1_host(param, name.constData(), name.size()) == 1;
}

}  // namespace

bool chainVerifies(const QList<QSslCertificate>& chain, const QList<QSslCertificate>& authorities,
                   const QString& host) {
    // An empty host has to stop here: OpenSSL takes an empty name as no name check at all and
    // reports success.
    if (chain.isEmpty() || authorities.isEmpty() || host.isEmpty()) return false;
    Store store(X509_STORE_new());
    Certs intermediates(sk_X509_new_null());
    if (!store || !intermediates) return false;
    for (const auto& authority : authorities) {
        Cert cert = fromQt(authority);
        // The store takes its own reference, so `cert` may go at the end of each round. One
        // unreadable authority fails the whole check.
        if (!cert || X509_STORE_add_cert(store.get(), cert.get()) != 1) return false;
    }
    Cert leaf = fromQt(chain.front());
    if (!leaf) return false;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        Cert cert = fromQt(chain[i]);
        if (!cert || !sk_X509_push(intermediates.get(), cert.get())) return false;
        cert.release();  // the stack owns it now
    }
    // Declared last and so destroyed first: the context only borrows the store, the leaf and the
    // intermediates.
    StoreContext context(X509_STORE_CTX_new());
    if (!context || X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), intermediates.get()) != 1)
        return false;
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context.get());
    if (X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER) != 1 || !expectHost(param, host))
        return false;
    // A negative result means the check itself failed, so only 1 counts as verified.
    return X509_verify_cert(context.get()) == 1;
}

}  // namespace engine
