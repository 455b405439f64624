// The request side of the PubNub REST wire as the simulated service reads it: path segments,
// query parameters, percent-coding and the JSON envelopes it answers with.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim::realtime {

// "%XX" sequences turned into their bytes; nothing when a "%" is not followed by two hex digits.
std::optional<std::string> percentDecode(std::string_view text);
// The same for a text that is kept or echoed (channel names, query values): nothing too when
// the bytes are not UTF-8.
std::optional<std::string> decodeText(std::string_view text);
// Every byte but A-Za-z0-9-_. as "%XX" with upper-case hex: the form signatures are made over.
std::string percentEncode(std::string_view text);

// The pieces of a path split at "/", still encoded, the empty first one (before the leading
// "/") dropped.
std::vector<std::string> pathSegments(std::string_view encodedPath);
// A comma-separated channel list, each name decoded; nothing when a name does not decode to UTF-8.
std::optional<std::vector<std::string>> channelNames(std::string_view encodedList);

struct Query {
    std::vector<std::pair<std::string, std::string>> params;       // decoded, in the order sent
    std::optional<std::string> value(std::string_view key) const;  // the first one of that key
    bool flag(std::string_view key) const;                         // "true" or "1"
};
// Nothing when a key or value does not decode to UTF-8.
std::optional<Query> parseQuery(std::string_view encodedQuery);

// A timetoken as a decimal text of at most 20 digits.
std::optional<uint64_t> parseTimetoken(std::string_view text);

}  // namespace sim::realtime
