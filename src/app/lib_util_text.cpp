// UTF-8 characters, cropping, splitting, form encoding and random passwords.
#include "lib_util_text.h"

#include <cstdint>
#include <random>

namespace app {

namespace utf8 {

// Measures, cuts, splits and encodes byte strings without changing its input. The character
// functions walk the text by the step this function returns, which is at least 1 before the end,
// so their loops finish even on broken UTF-8. Cropping builds on the character count and the
// character range, while splitting and the two encoders work on single bytes. No state is kept
// between calls.
int charbytes(std::string_view text, std::size_t bytePos) {
    if (bytePos >= text.size()) return 0;
    auto byte = static_cast<unsigned char>(text[bytePos]);
    // C0, C1 and F5 to FF can't begin a valid sequence, and 80 to BF only continue one, so these
    // step as single bytes.
    int length = byte < 0x80                    ? 1
                 : byte >= 0xC2 && byte <= 0xDF ? 2
                 : byte >= 0xE0 && byte <= 0xEF ? 3
                 : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                : 1;
    if (bytePos + length > text.size()) return 1;  // cut off at the end
    // Continuation bytes have the form 10xxxxxx; if one is missing, only the lead byte is taken
    // and the next step starts right after it.
    for (int i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[bytePos + i]) & 0xC0) != 0x80) return 1;
    return length;
}

std::size_t len(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += charbytes(text, pos)) ++count;
    return count;
}

std::string sub(std::string_view text, long first, long last) {
    const auto count = static_cast<long>(len(text));
    // With 5 characters, -2 becomes 5 - 2 + 1 = 4, the fourth character.
    if (first < 0) first = count + first + 1;
    if (last < 0) last = count + last + 1;
    first = std::max(first, 1L);
    last = std::min(last, count);
    if (first > last) return "";
    std::size_t begin = 0, pos = 0;
    long index = 1;
    // The loop ends with pos just past character `last`, so begin and pos enclose the range in
    // bytes.
    for (; pos < text.size() && index <= last; pos += charbytes(text, pos), ++index)
        if (index == first) begin = pos;
    return std::string(text.substr(begin, pos - begin));
}

}  // namespace utf8

std::string cropText(std::string_view text, long maximum) {
    maximum = std::max(maximum, 0L);
    if (utf8::len(text) <= static_cast<std::size_t>(maximum)) return std::string(text);
    // The two dots come on top of the maximum, so a cropped text is maximum + 2 characters long.
    return utf8::sub(text, 1, maximum) + "..";
}

std::string withoutLeadingBytes(std::string_view text, std::size_t bytes) {
    std::size_t at = 0;
    while (at < bytes && at < text.size()) at += static_cast<std::size_t>(utf8::charbytes(text, at));
    return at < text.size() ? std::string(text.substr(at)) : std::string();
}

std::vector<std::string> textSplit(std::string_view text, std::string_view separators) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    // Skipping separators first means leading, trailing or repeated ones yield no empty parts: " a
    // b " gives "a" and "b".
    while ((pos = text.find_first_not_of(separators, pos)) != std::string_view::npos) {
        std::size_t end = text.find_first_of(separators, pos);
        if (end == std::string_view::npos) end = text.size();
        parts.emplace_back(text.substr(pos, end - pos));
        pos = end;
    }
    return parts;
}

std::string base64Encode(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes are packed into 24 bits and read back as four 6-bit indexes. Missing bytes
        // stay zero and their places become "=": "Ma" gives "TWE=".
        uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::string urlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Room for the usual worst case of three characters per byte.
    encoded.reserve(text.size() * 3);
    auto put = [&](unsigned char byte) {
        bool plain =
            (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
        if (plain) {
            encoded += static_cast<char>(byte);
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    };
    for (char c : text) {
        // The added carriage return goes through put as well, so a line break comes out as
        // "%0D%0A".
        if (c == '\n') put('\r');
        put(static_cast<unsigned char>(c));
    }
    return encoded;
}

std::string createPassword() {
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
    std::random_device source;  // the system's random source, not a seeded sequence
    // The distribution includes both ends, hence size - 1 to stay inside the alphabet.
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string password;
    for (int i = 0; i < 6; ++i) password += kAlphabet[pick(source)];
    return password;
}

}  // namespace app
