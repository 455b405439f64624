// Reading machines and cycles ("uses") from the back-end's tables, and reporting cycles to it.
#include "sim/machines/backend_registry.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QtDebug>

#include "sim/backend/database.h"
#include "sim/backend/machine.h"
#include "sim/backend/refunds.h"
#include "sim/http/form.h"

namespace sim::machines {
namespace {

// Reads machines and their cycles from the back-end's database, and reports progress to the
// back-end over HTTP. The two cycle queries share this column list and differ in which states they
// accept. Reports are posted without waiting, and a failed one is only logged, so callers do not
// learn of it.
constexpr const char* kCycleColumns = "SELECT id, member_id, starttime, period FROM uses ";

std::optional<PaidCycle> cycleOf(backend::Statement& row) {
    if (!row.step()) return std::nullopt;
    // The indexes follow the column order in kCycleColumns, so the two must change together.
    return PaidCycle{row.integer(0), row.integer(1), row.integer(2), row.integer(3)};
}

}  // namespace

BackendRegistry::BackendRegistry(backend::Database& db, std::string apiBase, std::string authKey)
    : m_db(db),
      m_reportUrl(std::move(apiBase) + "frothlyv1.1/machinereport"),
      m_authKey(std::move(authKey)) {}

std::vector<MachineInfo> BackendRegistry::machines() {
    std::vector<MachineInfo> out;
    for (const backend::Machine& m : backend::findMachines(m_db, "1", {}, "m.id")) {
        out.push_back({m.id, m.assetName, m.assetType,
                       m.deviceBrand + "." + m.deviceQueencode + "." + m.deviceMacaddress,
                       m.deviceMacaddress});
    }
    return out;
}

// A paid start is the machine's to take until its confirmation time runs out (then it is
// refunded); a settled one until its cycle ends.
std::optional<PaidCycle> BackendRegistry::currentCycle(int64_t assetId, int64_t transactionId, int64_t now) {
    // Values bind in the order of the question marks, which is why now appears three times. A
    // cycle starting at 1000 with period 1800 matches from 1000 to 2799. While pending it must
    // also be within the confirmation time: if that were 60, the last match would be 1059. The
    // parentheses keep the OR from bypassing the id and time conditions.
    auto row = m_db.query(std::string(kCycleColumns) +
                              "WHERE id = ? AND machine_id = ? AND starttime <= ? AND starttime + period > ? "
                              "AND (state = 'settled' OR (state = 'pending' AND starttime + ? > ?))",
                          {transactionId, assetId, now, now, backend::kStartConfirmSeconds, now});
    return cycleOf(row);
}

std::optional<PaidCycle> BackendRegistry::runningCycle(int64_t assetId, int64_t now) {
    // Unlike currentCycle, this needs no transaction id and ignores pending cycles. If several
    // settled cycles overlap, the highest id wins.
    auto row = m_db.query(
        std::string(kCycleColumns) +
            "WHERE machine_id = ? AND state = 'settled' AND starttime <= ? AND starttime + period > ? "
            "ORDER BY id DESC LIMIT 1",
        {assetId, now, now});
    return cycleOf(row);
}

void BackendRegistry::reportRunning(int64_t assetId, int64_t transactionId, int64_t until) {
    report(assetId, transactionId, "running", until);
}

void BackendRegistry::reportFinished(int64_t assetId, int64_t transactionId, int64_t at) {
    report(assetId, transactionId, "finished", at);
}

void BackendRegistry::report(int64_t assetId, int64_t transactionId, const char* event, int64_t time) {
    QByteArray body;
    const std::pair<const char*, std::string> params[] = {{"asset_id", std::to_string(assetId)},
                                                          {"transaction_id", std::to_string(transactionId)},
                                                          {"event", event},
                                                          {"time", std::to_string(time)}};
    for (const auto& [name, value] : params)
        body += http::formEncode(name) + "=" + http::formEncode(value) + "&";
    QNetworkRequest request(QUrl(QString::fromStdString(m_reportUrl)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("Authorization", QByteArray::fromStdString(m_authKey));
    QNetworkReply* reply = m_network.post(request, body);
    // The lambda runs after this method has returned and keeps only the event pointer, so event
    // must outlive the request; the callers pass string literals.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, assetId, event] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Without an HTTP response the status attribute is empty and is logged as 0.
        if (reply->error() != QNetworkReply::NoError || status != 200)
            qWarning("machines: the back-end did not take the %s report of machine %lld (HTTP %d)", event,
                     static_cast<long long>(assetId), status);
        // The reply is still emitting its signal here, so its deletion is left to the event loop.
        reply->deleteLater();
    });
}

std::string BackendRegistry::pushId(int64_t memberId) {
    auto row = m_db.query("SELECT pushid FROM members WHERE id = ?", {memberId});
    // An unknown member gives an empty string.
    return row.step() ? row.text(0) : std::string();
}

}  // namespace sim::machines
