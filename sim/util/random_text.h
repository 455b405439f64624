// Random texts for keys, tokens and names, from the system's cryptographic generator.
#pragma once
#include <string>
#include <string_view>

namespace sim {

// count random characters drawn evenly from alphabet (at most 256 characters long).
std::string randomText(size_t count, std::string_view alphabet);
inline constexpr std::string_view kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr std::string_view kLowerAlnum = "abcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr std::string_view kHex = "0123456789abcdef";

}  // namespace sim
