// What a machine's controller reports about a cycle the back-end sold: "running" (the cycle is
// on until `time`; the first such report settles the payment) and "finished" (it ended at
// `time`). The machine lists and "washlist" follow these reports.
#include "sim/backend/database.h"
#include "sim/backend/endpoints.h"

namespace sim::backend {

json machineReport(Call& call) {
    const int64_t assetId = call.integer("asset_id");
    const int64_t transactionId = call.integer("transaction_id");
    const int64_t time = call.integer("time");
    const std::string& event = call.text("event");
    Database& db = call.ctx.db;
    Transaction tx(db);
    if (!db.scalar("SELECT 1 FROM uses WHERE id = ? AND machine_id = ? AND state <> 'refunded'",
                   {transactionId, assetId}))
        refuse(Text::UnknownTransaction);
    if (event == "running") {
        db.run("UPDATE uses SET state = 'settled', period = MAX(period, ? - starttime) WHERE id = ?",
               {time, transactionId});
    } else if (event == "finished") {
        db.run("UPDATE uses SET period = MAX(0, MIN(period, ? - starttime)) WHERE id = ?",
               {time, transactionId});
    } else {
        refuse(Text::BadParameter, "event");
    }
    tx.commit();
    return call.success(Text::ReportTaken, json::array());
}

}  // namespace sim::backend
