// A strict UTF-8 reader: the lead byte gives the length and the range the second byte must
// fall in (which rules out overlong forms, surrogates and code points past U+10FFFF).
#include "sim/util/utf8.h"

namespace sim {
namespace {

struct Lead {
    int length;         // bytes in the sequence, 0 when the byte cannot start one
    unsigned char low;  // allowed range of the second byte
    unsigned char high;
};

Lead leadOf(unsigned char c) {
    if (c < 0x80) return {1, 0, 0};
    if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
    if (c == 0xE0) return {3, 0xA0, 0xBF};
    if (c == 0xED) return {3, 0x80, 0x9F};
    if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
    if (c == 0xF0) return {4, 0x90, 0xBF};
    if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
    if (c == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

bool isContinuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

}  // namespace

bool isUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const Lead lead = leadOf(static_cast<unsigned char>(text[i]));
        if (lead.length == 0 || i + lead.length > text.size()) return false;
        if (lead.length > 1) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            if (second < lead.low || second > lead.high) return false;
            for (int k = 2; k < lead.length; ++k) {
                if (!isContinuation(static_cast<unsigned char>(text[i + k]))) return false;
            }
        }
        i += lead.length;
    }
    return true;
}

}  // namespace sim
