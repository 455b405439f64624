// Form-encoded bodies and queries (application/x-www-form-urlencoded): '+' is a space, every
// other byte may be percent-encoded, and text must be UTF-8.
#pragma once
#include <QByteArray>
#include <map>
#include <optional>
#include <string>

namespace sim::http {

using Form = std::map<std::string, std::string>;

// The pairs of a form body; empty pieces ("a=1&&b=2&") are skipped and a repeated name keeps
// its last value. Absent when a name or value is not valid UTF-8 after decoding.
std::optional<Form> parseForm(const QByteArray& encoded);

// The percent-encoded form of one name or value.
QByteArray formEncode(const std::string& text);

}  // namespace sim::http
