// The simulated operator back-end: the endpoint catalogue over HTTP on loopback, backed by its
// own SQLite file in the data folder. Runs on the caller's event loop; owns nothing global.
#pragma once
#include <memory>
#include "sim/backend/context.h"
#include "sim/backend/outbox.h"
#include "sim/backend/sign_in_limits.h"
#include "sim/http/http_server.h"

namespace sim::backend {

class Database;
class PasswordWork;

class Backend {
public:
    // Reset deletes the database and the media folder first, so the world is seeded anew.
    Backend(Clock& clock, gateway::Vault& vault, BackendConfig config);
    ~Backend();

    // Opens (and, when empty, seeds) the database and listens on `port` and, with TLS presenting
    // `identity`, on `tlsPort` (0: any free port); false with a reason on failure.
    bool start(quint16 port, quint16 tlsPort, const tls::CertifiedKey& identity, bool reset, QString* error);

    quint16 port() const;
    quint16 tlsPort() const;
    std::string apiBase(http::Scheme scheme = http::Scheme::Http) const;  // ends in "/apis/"
    Database& database() { return *m_db; }
    // Whether the last start found the database empty and seeded it: only a data folder's first.
    bool seededAtStart() const { return m_seeded; }
    const Outbox& outbox() const { return m_outbox; }
    // Adds operator endpoints of other parts of the world (after start).
    void setOperatorExtension(decltype(Context::operatorExtension) extension) {
        if (m_context) m_context->operatorExtension = std::move(extension);
    }

    // The faults its API requests meet (after start).
    void setFaults(faults::FaultSwitch* faults) {
        if (m_context) m_context->faults = faults;
    }

    // Tells "washstart" whether a machine's controller answers (after start).
    void setMachineCheck(decltype(Context::machineAnswers) check) {
        if (m_context) m_context->machineAnswers = std::move(check);
    }

    // Lets the back-end notify a member's device (a credited top-up); after start.
    void setPushSender(decltype(Context::sendPush) sender) {
        if (m_context) m_context->sendPush = std::move(sender);
    }

private:
    Clock& m_clock;
    gateway::Vault& m_vault;
    BackendConfig m_config;
    Outbox m_outbox;
    SignInLimits m_signInLimits;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Context> m_context;
    std::unique_ptr<http::Server> m_server;
    bool m_seeded = false;
    // Goes first: it waits for running work and drops what would follow it, which uses the rest.
    std::unique_ptr<PasswordWork> m_passwords;
};

}  // namespace sim::backend
