// Who may use the simulated service: with a secret key configured a request must carry a valid
// signature, with an auth key it must carry that key (a valid signature also admits it). The
// signature is checked in every form current clients send, so any of them can talk to us.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "sim/realtime/wire.h"

namespace sim::realtime {

struct AccessKeys {
    std::string publishKey, subscribeKey;
    std::optional<std::string> secretKey, authKey;
};

enum class Access { Allowed, BadSignature, Denied };

struct SignedRequest {
    std::string_view method;       // "GET" or "POST"
    std::string_view encodedPath;  // as the server's URL parser gives it
    const Query& query;
    std::string_view body;
    bool publish = false;  // publishes are also accepted in the legacy form
};

Access checkAccess(const AccessKeys& keys, const SignedRequest& request);

// "v2." + URL-safe Base64 (no padding) of HMAC-SHA256 over
// "METHOD\npublishKey\npath\nquery\nbody": the current form of a request signature.
std::string signatureV2(std::string_view secret, std::string_view method, std::string_view publishKey,
                        std::string_view path, std::string_view query, std::string_view body);
// The query a signature covers: every parameter but `signature`, sorted by key, re-encoded.
std::string signedQuery(const Query& query);

}  // namespace sim::realtime
