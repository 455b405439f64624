// Signature and auth checks.
//
// Qt's URL parser turns "%7E" into "~", so the path as sent is not known exactly: a signature
// is checked against both spellings (clients differ in whether they encode "~").
#include "sim/realtime/access.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <algorithm>
#include <vector>

#include "sim/util/secrets.h"

namespace sim::realtime {
namespace {

// Decides whether a request may pass: by its signature when a secret key is set and a signature
// was sent, otherwise by its auth value. For the first case checkAccess has acceptedSignatures
// compute the candidates, built from signedQuery's sorted text, and compares each with the one
// received. A wrong signature ends the check without falling back to auth.
QByteArray hmac(std::string_view key, const std::string& text) {
    return QMessageAuthenticationCode::hash(QByteArray::fromStdString(text),
                                            QByteArray(key.data(), static_cast<qsizetype>(key.size())),
                                            QCryptographicHash::Sha256);
}

std::string tildeEncoded(std::string_view path) {
    std::string out;
    for (char c : path) out += c == '~' ? std::string("%7E") : std::string(1, c);
    return out;
}

bool hasDuplicateKeys(const Query& query) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : query.params) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

// The signatures a valid client could have sent for this request.
std::vector<std::string> acceptedSignatures(const AccessKeys& keys, const SignedRequest& request) {
    // Needs a secret key to be set; checkAccess tests that before calling.
    const std::string& secret = *keys.secretKey;
    const std::string query = signedQuery(request.query);
    std::vector<std::string> accepted;
    // A path without "~" gives the same spelling twice, which only repeats candidates. A publish
    // yields six in all, other requests two.
    for (const std::string& path : {std::string(request.encodedPath), tildeEncoded(request.encodedPath)}) {
        accepted.push_back(signatureV2(secret, request.method, keys.publishKey, path, query, request.body));
        if (!request.publish) continue;
        // Some clients sign a POST publish as a GET without body, some in the legacy form.
        accepted.push_back(signatureV2(secret, "GET", keys.publishKey, path, query, {}));
        const std::string legacy = keys.subscribeKey + "\n" + keys.publishKey + "\n" + path + "\n" + query;
        // Unlike the v2 form, this one has no "v2." prefix and keeps its padding: the 32-byte
        // digest becomes 44 characters ending in "=", against 43 without it.
        accepted.push_back(hmac(secret, legacy).toBase64(QByteArray::Base64UrlEncoding).toStdString());
    }
    return accepted;
}

}  // namespace

std::string signatureV2(std::string_view secret, std::string_view method, std::string_view publishKey,
                        std::string_view path, std::string_view query, std::string_view body) {
    std::string text;
    // Each field ends in a newline except the body, so an empty body still leaves the newline
    // after the query.
    text.append(method).append("\n").append(publishKey).append("\n").append(path).append("\n");
    text.append(query).append("\n").append(body);
    return "v2." + hmac(secret, text)
                       .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                       .toStdString();
}

std::string signedQuery(const Query& query) {
    auto params = query.params;
    // A signature cannot cover itself, so it is left out: b=2, signature=x, a=1 becomes "a=1&b=2".
    std::erase_if(params, [](const auto& p) { return p.first == "signature"; });
    std::sort(params.begin(), params.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [key, value] : params) {
        if (!out.empty()) out += '&';
        out += percentEncode(key) + "=" + percentEncode(value);
    }
    return out;
}

Access checkAccess(const AccessKeys& keys, const SignedRequest& request) {
    const auto signature = request.query.value("signature");
    if (keys.secretKey && signature) {
        // signedQuery sorts by key alone, so repeated keys would have no fixed order and no single
        // text to sign.
        if (hasDuplicateKeys(request.query)) return Access::BadSignature;
        for (const std::string& accepted : acceptedSignatures(keys, request))
            if (sameSecret(*signature, accepted)) return Access::Allowed;
        return Access::BadSignature;
    }
    // Reached when no signature was sent or no secret key is set; in the latter case a signature
    // sent along is ignored.
    if (keys.authKey) {
        const auto auth = request.query.value("auth");
        return auth && sameSecret(*auth, *keys.authKey) ? Access::Allowed : Access::Denied;
    }
    // Without an auth key, an unsigned request is denied if a secret key exists; with neither key
    // set, access is open.
    return keys.secretKey ? Access::Denied : Access::Allowed;
}

}  // namespace sim::realtime
