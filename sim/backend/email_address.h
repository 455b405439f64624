// The back-end's check of an e-mail address: one pass over the text, whatever its length.
#pragma once
#include <cstddef>
#include <string_view>

namespace sim::backend {

// The most an address can hold, as the mail standards allow.
inline constexpr size_t kMaxEmailBytes = 254;

// One "@" with something before it, no white space, and after it two or more dot-separated
// labels that are not empty ("a@b.co"). Says nothing about the length.
bool plausibleEmail(std::string_view email);

}  // namespace sim::backend
