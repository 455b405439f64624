// Parameter reading with the refusals a strict server gives.
#include "sim/backend/call.h"
#include <charconv>
#include <cmath>

namespace sim::backend {

// Reads a call's form parameters and builds the answer objects. The typed readers fetch their text
// through text() or textOr() and convert it, and whatever they can't accept goes to refuse(),
// which throws and so never hands control back to the reader. The language set with the member
// decides the wording of success messages.
void refuse(Text text, std::string detail) { throw Refusal{text, std::move(detail)}; }

bool Call::has(const char* name) const { return m_form.count(name) > 0; }

// Returns a reference into the call's own form, so it must not outlive the Call.
const std::string& Call::text(const char* name) const {
    const auto it = m_form.find(name);
    if (it == m_form.end()) refuse(Text::MissingParameter, name);
    return it->second;
}

std::string Call::textOr(const char* name, const std::string& fallback) const {
    const auto it = m_form.find(name);
    return it == m_form.end() ? fallback : it->second;
}

int64_t Call::integer(const char* name) const {
    const std::string& value = text(name);
    int64_t out = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), out);
    // from_chars skips no spaces and takes no plus sign. It stops quietly at the "a" of "12a",
    // which the end comparison catches; a number too big for 64 bits sets error.
    if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
        refuse(Text::BadParameter, name);
    }
    return out;
}

std::optional<double> Call::number(const char* name) const {
    const std::string value = textOr(name, "");
    if (value.empty()) return std::nullopt;
    double out = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), out);
    // from_chars accepts "inf" and "nan" as numbers, hence the isfinite test.
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(out)) {
        refuse(Text::BadParameter, name);
    }
    return out;
}

// Both values are parsed before either is found missing, so an unreadable "lat" is refused even
// without "long". The limits themselves, such as 90 and -180, are accepted.
std::optional<Call::Position> Call::position() const {
    const auto lat = number("lat");
    const auto lng = number("long");
    if (!lat || !lng) return std::nullopt;
    if (*lat < -90 || *lat > 90) refuse(Text::BadParameter, "lat");
    if (*lng < -180 || *lng > 180) refuse(Text::BadParameter, "long");
    return Position{*lat, *lng};
}

void Call::setMember(Member member) {
    // Must come before the move below, which may empty member.lang.
    lang = langFromCode(member.lang);
    m_member = std::move(member);
}

json Call::success(Text message, json resultValues) const {
    return {
        {"Status", "success"}, {"Message", say(message, lang)}, {"ResultValues", std::move(resultValues)}};
}

json failAnswer(const std::string& message) {
    return {{"Status", "fail"}, {"Message", message}, {"ResultValues", json::array()}};
}

}  // namespace sim::backend
