// Percent-encoding and signing for the real-time client.
#include "services/realtime_wire.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <algorithm>

namespace services {

namespace {

// Builds the query text and the signature that a signed request carries. staysRaw picks the bytes
// percentEncode leaves alone, canonicalQuery joins encoded pairs in key order, and signatureV2
// strings the request's parts together and has hmacSha256UrlBase64 sign them. Callers encode path
// and query first, since signatureV2 signs both exactly as given.
bool staysRaw(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// Qt takes the message first and the key second, the reverse of this function's parameters, so the
// swap below is needed.
QByteArray hmac(std::string_view key, std::string_view data) {
    return QMessageAuthenticationCode::hash(QByteArray(data.data(), static_cast<qsizetype>(data.size())),
                                            QByteArray(key.data(), static_cast<qsizetype>(key.size())),
                                            QCryptographicHash::Sha256);
}

}  // namespace

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (staysRaw(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high four bits pick the first digit and the low four the second: a space, 0x20,
            // becomes %20. The loop variable is unsigned so that bytes from 0x80 up still index
            // inside kHex.
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string canonicalQuery(QueryParams params) {
    // Compares the raw keys, before encoding. std::sort is not stable, so pairs with equal keys
    // have no promised order.
    std::sort(params.begin(), params.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [key, value] : params) {
        if (!out.empty()) out += '&';
        out += percentEncode(key) + "=" + percentEncode(value);
    }
    return out;
}

std::string signatureV2(std::string_view secretKey, std::string_view method, std::string_view publishKey,
                        std::string_view path, std::string_view query, std::string_view body) {
    std::string text;
    text.append(method).append("\n").append(publishKey).append("\n").append(path).append("\n");
    text.append(query).append("\n").append(body);
    std::string mac = hmacSha256UrlBase64(secretKey, text);
    while (!mac.empty() && mac.back() == '=') mac.pop_back();
    return "v2." + mac;
}

std::string hmacSha256UrlBase64(std::string_view key, std::string_view data) {
    return hmac(key, data).toBase64(QByteArray::Base64UrlEncoding).toStdString();
}

}  // namespace services
