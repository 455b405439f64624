// The simulated card gateway: its token endpoint ("POST /tokens", Basic authorization by a
// public key) on loopback over HTTP and HTTPS, and the vault the operator's back-end redeems
// tokens from.
#pragma once
#include <QString>
#include <memory>
#include "sim/gateway/vault.h"
#include "sim/http/http_server.h"

namespace sim {
class Clock;
namespace faults {
class FaultSwitch;
}
}  // namespace sim

namespace sim::gateway {

struct GatewayKeys {
    std::string publicKeyTest;  // "pkey_test_..."
    std::string publicKeyLive;  // "pkey_..."
};

class Gateway {
public:
    Gateway(Clock& clock, GatewayKeys keys);
    ~Gateway();

    // Listens on `port` and, with TLS presenting `identity`, on `tlsPort` (0: any free port).
    bool start(quint16 port, quint16 tlsPort, const tls::CertifiedKey& identity, QString* error);
    quint16 port() const;
    quint16 tlsPort() const;
    Vault& vault() { return m_vault; }
    // The faults its token requests meet (nothing: none).
    void setFaults(faults::FaultSwitch* faults) { m_faults = faults; }

private:
    http::Reply handle(const http::Request& request);

    Clock& m_clock;
    GatewayKeys m_keys;
    Vault m_vault;
    std::unique_ptr<http::Server> m_server;
    faults::FaultSwitch* m_faults = nullptr;
};

}  // namespace sim::gateway
