// Start-up of the back-end and the top-level split of its addresses.
#include "sim/backend/backend.h"
#include <QDir>
#include <QFile>
#include "sim/backend/database.h"
#include "sim/backend/password_work.h"
#include "sim/backend/routes.h"
#include "sim/backend/schema.h"
#include "sim/backend/seed.h"
#include "sim/faults/fault_switch.h"
#include "sim/http/http_server.h"
#include "sim/util/private_files.h"
#include "sim/world/world_addresses.h"

namespace sim::backend {
namespace {

constexpr const char* kDatabaseFile = "backend.sqlite";

// Runs before the database is opened. The "-wal" and "-shm" files must go too, or SQLite could
// meet a journal left by the deleted database. A file that does not exist is simply passed over.
void removeDatabase(const QString& dataDir) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        QFile::remove(dataDir + "/" + kDatabaseFile + suffix);
    }
    QDir(dataDir + "/media").removeRecursively();
}

// Each handler gets only what follows its prefix: "/apis/media/a/b.png" reaches serveMedia as
// "a/b.png". These replies are ready on return, unlike the API's, which may be sent later.
http::Reply routeNow(Context& ctx, const http::Request& request) {
    static const QString media = "/apis/media/";
    static const QString payment = "/apis/payment/";
    static const QString operatorPath = "/operator/";
    const QString& path = request.path;
    if (path.startsWith(media)) return serveMedia(ctx, request, path.mid(media.size()));
    if (path.startsWith(payment)) return servePaymentPage(ctx, request, path.mid(payment.size()));
    if (path.startsWith(operatorPath)) return serveOperator(ctx, request, path.mid(operatorPath.size()));
    return jsonReply({{"Status", "fail"}, {"Message", "Not found: " + path.toStdString()}}, 404);
}

void route(Context& ctx, const http::Request& request, http::Responder responder) {
    static const QString api = "/apis/frothlyv1.1/";
    if (request.path.startsWith(api)) {
        const QString endpoint = request.path.mid(api.size());
        // Kept as a callable so that the fault switch can be handed the way to the real endpoint
        // together with the responder.
        auto serve = [&](http::Responder r) { serveApi(ctx, request, endpoint, std::move(r)); };
        if (!ctx.faults) return serve(std::move(responder));
        return ctx.faults->serve(faults::Service::Backend, endpoint.toStdString(), std::move(responder),
                                 serve);
    }
    responder.send(routeNow(ctx, request));
}

}  // namespace

// hashThreads is read from m_config because config has been moved from by then; this relies on
// m_config being declared before m_passwords.
Backend::Backend(Clock& clock, gateway::Vault& vault, BackendConfig config)
    : m_clock(clock),
      m_vault(vault),
      m_config(std::move(config)),
      m_passwords(std::make_unique<PasswordWork>(m_config.hashThreads)) {}

// Defined here because the header only forward-declares Database and PasswordWork, and unique_ptr
// needs the complete types to delete them.
Backend::~Backend() = default;

bool Backend::start(quint16 port, quint16 tlsPort, const tls::CertifiedKey& identity, bool reset,
                    QString* error) {
    try {
        if (!makePrivateFolder(m_config.dataDir)) throw std::runtime_error("cannot create the data folder");
        if (reset) removeDatabase(m_config.dataDir);
        const QString databasePath = m_config.dataDir + "/" + kDatabaseFile;
        m_db = std::make_unique<Database>(databasePath.toStdString());
        createSchema(*m_db);
        // It holds password hashes and token digests; SQLite gives its journals the same mode.
        if (!makePrivateFile(databasePath)) throw std::runtime_error("cannot protect the database file");
        // The context holds references to this object's members and to *m_db, so it must not
        // outlive them. The trailing {} is apiBase, unknown until the server listens.
        m_context = std::make_unique<Context>(
            Context{*m_db, m_clock, m_config, m_vault, m_outbox, m_signInLimits, {}});
        m_context->passwords = m_passwords.get();
        // The context is looked up on each request, so what the setters install after start
        // applies from the next one.
        m_server =
            std::make_unique<http::Server>([this](const http::Request& request, http::Responder responder) {
                route(*m_context, request, std::move(responder));
            });
        if (!m_server->listenLoopback(port))
            throw std::runtime_error("cannot listen on port " + std::to_string(port));
        if (!m_server->listenLoopbackTls(tlsPort, identity))
            throw std::runtime_error("cannot listen with TLS on port " + std::to_string(tlsPort));
        // Port 0 lets the system choose, so the addresses can be built only after both listeners
        // are up; they are filled in before seedWorld receives the context.
        m_context->apiBase = apiBase();
        m_context->cardPagesBase = apiBase(m_config.cardPages);
        // Only the members table decides: a count of 0 gives true and seeds, a count of 3 gives
        // false.
        m_seeded = !m_db->scalar("SELECT COUNT(*) FROM members").value_or(0);
        if (m_seeded) seedWorld(*m_context);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = QString::fromStdString(e.what());
        // Dropping the server also closes the plain port when only the TLS one failed, and makes
        // port() and tlsPort() return 0 again.
        m_server.reset();
        return false;
    }
}

quint16 Backend::port() const { return m_server ? m_server->port() : 0; }

quint16 Backend::tlsPort() const { return m_server ? m_server->tlsPort() : 0; }

std::string Backend::apiBase(http::Scheme scheme) const {
    return m_server ? backendApiBase(m_server->origin(scheme)) : "";
}

}  // namespace sim::backend
