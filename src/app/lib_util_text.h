// Text helpers: UTF-8 characters, cropping, splitting, form encoding, passwords.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

namespace utf8 {
// Bytes (1 to 4) of the character that starts at byte offset bytePos (0-based); 0 at or after
// the end. A byte that starts no complete UTF-8 character counts as a character of one byte.
int charbytes(std::string_view text, std::size_t bytePos);
// The number of characters.
std::size_t len(std::string_view text);
// Characters first to last, counted from 1; negative positions count from the end (-1 is the
// last character). "" when last comes before first.
std::string sub(std::string_view text, long first, long last = -1);
}  // namespace utf8

// The text when it has at most `maximum` characters, else its first `maximum` characters + "..".
std::string cropText(std::string_view text, long maximum);
// The non-empty runs between separator bytes, in order.
std::vector<std::string> textSplit(std::string_view text, std::string_view separators = " \t\n\v\f\r");
// Form encoding: "\n" -> "\r\n", every byte but ASCII letters, digits and space -> "%XX", then
// space -> "+".
std::string urlEncode(std::string_view text);
// Standard Base64 with "=" padding.
std::string base64Encode(std::string_view bytes);
// The text without its first `bytes` bytes, cut on a whole character: when the cut falls inside
// a character, that character goes too. "" when the text is no longer than that.
std::string withoutLeadingBytes(std::string_view text, std::size_t bytes);
// Six characters drawn uniformly from A-Z and 0-9 by the system's random source.
std::string createPassword();

}  // namespace app
