// Password hashes, digests and constant-time comparison, all from libsodium.
#pragma once
#include <string>
#include <string_view>

namespace sim {

// How hard password hashing works: Interactive for frothly-world, Minimal for tests and the
// world embedded in the app.
enum class HashStrength { Interactive, Minimal };

std::string hashPassword(std::string_view password, HashStrength strength);
bool verifyPassword(const std::string& hash, std::string_view password);

// A one-way digest (hex) for storing tokens without keeping them.
std::string digest(std::string_view text);

// Equality that takes the same time wherever the texts differ.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace sim
