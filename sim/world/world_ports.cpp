// ports.json: read leniently (a missing, broken or out-of-range entry means "any port"),
// written whole, and only when the ports changed.
#include "sim/world/world_ports.h"
#include <QFile>
#include <QSaveFile>
#include <QTcpServer>
#include <nlohmann/json.hpp>

namespace sim {
namespace {

constexpr const char* kPortsFile = "ports.json";

struct Entry {
    const char* name;
    quint16 WorldPorts::*port;
};
// One table for reading and writing, so a port is looked up under the name it was stored under.
constexpr Entry kEntries[] = {
    {"backend", &WorldPorts::backend},        {"gateway", &WorldPorts::gateway},
    {"realtime", &WorldPorts::realtime},      {"push", &WorldPorts::push},
    {"backend_tls", &WorldPorts::backendTls}, {"gateway_tls", &WorldPorts::gatewayTls}};

bool freeOnLoopback(quint16 port) {
    QTcpServer probe;
    // The probe closes on return, so the port was free only at that moment; holding it later can
    // still fail.
    return probe.listen(QHostAddress::LocalHost, port);
}

quint16 keptPort(const nlohmann::json& kept, const char* name) {
    const auto it = kept.is_object() ? kept.find(name) : kept.end();
    // A broken file gives no object, hence end(). Negative numbers, fractions and texts are not
    // unsigned and mean 0 as well.
    if (it == kept.end() || !it->is_number_unsigned()) return 0;
    const auto value = it->get<uint64_t>();
    // Checked at 64 bits: 65537 cast first would become 1.
    return value > 0 && value <= 65535 ? static_cast<quint16>(value) : 0;
}

}  // namespace

WorldPorts portsToUse(const QString& dataDir, WorldPorts given) {
    QFile file(dataDir + "/" + kPortsFile);
    const nlohmann::json kept = file.open(QIODevice::ReadOnly)
                                    ? nlohmann::json::parse(file.readAll().toStdString(), nullptr, false)
                                    : nlohmann::json();
    for (const Entry& entry : kEntries) {
        quint16& port = given.*entry.port;
        // A port asked for is not probed or replaced: when it is taken, the reservation fails.
        // With 0 given and 8080 kept, 8080 is used if free.
        if (port != 0) continue;
        const quint16 last = keptPort(kept, entry.name);
        if (last != 0 && freeOnLoopback(last)) port = last;
    }
    return given;
}

bool keepPorts(const QString& dataDir, const WorldPorts& used) {
    nlohmann::json data = nlohmann::json::object();
    for (const Entry& entry : kEntries) data[entry.name] = used.*entry.port;
    const QByteArray text = QByteArray::fromStdString(data.dump(2));
    QFile kept(dataDir + "/" + kPortsFile);
    // Objects keep their keys sorted, so equal ports give equal bytes.
    if (kept.open(QIODevice::ReadOnly) && kept.readAll() == text) return true;  // the same ports again
    QSaveFile file(dataDir + "/" + kPortsFile);
    return file.open(QIODevice::WriteOnly) && file.write(text) >= 0 && file.commit();
}

}  // namespace sim
