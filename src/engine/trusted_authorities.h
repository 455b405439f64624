// The certificate authorities the app trusts besides the system's own (a simulated world's, say).
// The HTTP client and the browser views verify every server against both; no server is ever
// accepted unverified.
#pragma once
#include <string>
#include <vector>

namespace engine {

class TrustedAuthorities {
public:
    // Adds every certificate block of a PEM file; false, with a reason naming the file, when it
    // cannot be read or holds no block of base64 DER.
    bool addFile(const std::string& path, std::string& error);
    // The certificates added, PEM, in the order they came.
    const std::vector<std::string>& pem() const { return m_pem; }

private:
    std::vector<std::string> m_pem;
};

}  // namespace engine
