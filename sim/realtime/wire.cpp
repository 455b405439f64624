// Percent-coding, path and query parsing for the simulated real-time service.
#include "sim/realtime/wire.h"
#include "sim/util/utf8.h"

#include <charconv>

namespace sim::realtime {
namespace {

// The -1 for a character that is no hex digit is what lets percentDecode refuse a malformed
// escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The ranges are spelled out so that the locale has no say. "~" is not among them and goes out as
// "%7E"; a signature is made over this exact form, so changing the set changes signatures.
bool staysRaw(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// Empty pieces are kept, so n separators give n + 1 parts: "a,,b" gives "a", "", "b", and an empty
// text gives one empty part. The parts are views into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two characters must follow the "%": "%4" fails here (0 + 2 >= 2), "%41" passes (2 < 3)
        // and becomes 4 * 16 + 1 = 65, "A".
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::optional<std::string> decodeText(std::string_view text) {
    auto decoded = percentDecode(text);
    // UTF-8 is checked after decoding because one character may be spread over several escapes, as
    // in "%C3%A9".
    if (!decoded || !isUtf8(*decoded)) return std::nullopt;
    return decoded;
}

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned: a negative char shifted right would index outside kHex.
    for (unsigned char c : text) {
        if (staysRaw(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// Segments stay encoded so that a "%2F" inside one does not split it. Only one leading "/" goes:
// "/v2//x" gives "v2", "", "x".
std::vector<std::string> pathSegments(std::string_view encodedPath) {
    if (!encodedPath.empty() && encodedPath.front() == '/') encodedPath.remove_prefix(1);
    std::vector<std::string> segments;
    for (std::string_view part : split(encodedPath, '/')) segments.emplace_back(part);
    return segments;
}

std::optional<std::vector<std::string>> channelNames(std::string_view encodedList) {
    std::vector<std::string> names;
    // Split before decoding, so a "%2C" belongs to a name instead of ending it.
    for (std::string_view part : split(encodedList, ',')) {
        if (part.empty()) continue;  // "," alone stands for channel groups only
        auto name = decodeText(part);
        if (!name) return std::nullopt;
        names.push_back(std::move(*name));
    }
    return names;
}

std::optional<std::string> Query::value(std::string_view key) const {
    for (const auto& [k, v] : params)
        if (k == key) return v;
    return std::nullopt;
}

bool Query::flag(std::string_view key) const {
    auto v = value(key);
    return v && (*v == "true" || *v == "1");
}

std::optional<Query> parseQuery(std::string_view encodedQuery) {
    Query query;
    if (encodedQuery.empty()) return query;
    for (std::string_view pair : split(encodedQuery, '&')) {
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        // Only the first "=" separates: "a=b=c" is "a" with "b=c". Without one, substr takes the
        // whole pair as the key and the value is empty.
        auto key = decodeText(pair.substr(0, eq));
        auto value = decodeText(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!key || !value) return std::nullopt;
        query.params.emplace_back(std::move(*key), std::move(*value));
    }
    return query;
}

std::optional<uint64_t> parseTimetoken(std::string_view text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    uint64_t number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops quietly at the first non-digit, so "12a" is caught by the end check; a
    // 20-digit number too large for 64 bits is caught by ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

}  // namespace sim::realtime
