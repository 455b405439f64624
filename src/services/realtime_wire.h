// The PubNub REST wire as our client writes it: percent-encoding, the sorted query, and the v2
// request signature made with a secret key.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services {

using QueryParams = std::vector<std::pair<std::string, std::string>>;

// UTF-8 bytes percent-encoded with upper-case hex; only A-Za-z0-9-_. stay as they are. One rule
// serves path segments, query values and the text that is signed.
std::string percentEncode(std::string_view text);

// "k=v&k=v" sorted by key (byte order), each key and value encoded. The order the server
// checks a signature against, and the order we send.
std::string canonicalQuery(QueryParams params);

// "v2." + HMAC-SHA256 over "METHOD\npublishKey\npath\nquery\nbody", in URL-safe Base64 without
// padding. `path` is the encoded path as sent, `query` the canonical query without signature.
std::string signatureV2(std::string_view secretKey, std::string_view method, std::string_view publishKey,
                        std::string_view path, std::string_view query, std::string_view body = {});

// HMAC-SHA256 of data in URL-safe Base64 with its padding kept: the primitive under every
// signature form.
std::string hmacSha256UrlBase64(std::string_view key, std::string_view data);

}  // namespace services
