// Counted by hand: a regular expression engine recurses per character and a long text ends it.
#include "sim/backend/email_address.h"

namespace sim::backend {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

bool plausibleEmail(std::string_view email) {
    const size_t at = email.find('@');
    if (at == 0 || at == std::string_view::npos) return false;
    size_t labels = 0;
    size_t labelBytes = 0;
    for (size_t i = 0; i < email.size(); ++i) {
        const char c = email[i];
        if (isSpace(c) || (c == '@' && i != at)) return false;
        if (i <= at) continue;
        if (c != '.') {
            ++labelBytes;
            continue;
        }
        if (labelBytes == 0) return false;
        ++labels;
        labelBytes = 0;
    }
    return labelBytes > 0 && labels >= 1;
}

}  // namespace sim::backend
