// libsodium is initialised on first use; every function here is safe to call at any time.
#include "sim/util/secrets.h"
#include <sodium.h>
#include <stdexcept>

namespace sim {
namespace {

// Wraps libsodium for password hashes, digests and secret comparison. Every public function calls
// this first; the static runs sodium_init() once, even with several threads, and a failure throws
// on each call.
void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

std::string hashPassword(std::string_view password, HashStrength strength) {
    ensureSodium();
    const bool minimal = strength == HashStrength::Minimal;
    const auto ops = minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const auto mem = minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    char out[crypto_pwhash_STRBYTES];
    // The resulting text carries its salt and cost limits, so verifyPassword() needs no strength
    // and equal passwords give different hashes.
    if (crypto_pwhash_str(out, password.data(), password.size(), ops, mem) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return out;
}

bool verifyPassword(const std::string& hash, std::string_view password) {
    ensureSodium();
    // An empty hash matches no password, not even an empty one.
    if (hash.empty()) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string digest(std::string_view text) {
    ensureSodium();
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       nullptr, 0);
    char hex[sizeof hash * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

bool sameSecret(std::string_view a, std::string_view b) {
    ensureSodium();
    if (a.size() != b.size()) return false;
    // sodium_memcmp takes the same time wherever the bytes differ, but needs equal lengths, hence
    // the size test first. Two empty texts count as equal.
    return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace sim
