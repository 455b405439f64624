// A loopback server's origin, from its port: header-only, so a world's addresses can be named
// by code that links none of its servers.
#pragma once
#include <QtGlobal>
#include <string>

namespace sim::http {

enum class Scheme { Http, Https };

// "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT", no slash at the end.
inline std::string loopbackOrigin(Scheme scheme, quint16 port) {
    return (scheme == Scheme::Https ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port);
}

}  // namespace sim::http
