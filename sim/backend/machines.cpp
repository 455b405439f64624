// Machine look-up, the machine lists and paying for a start.
#include <algorithm>
#include "sim/backend/database.h"
#include "sim/backend/endpoints.h"
#include "sim/backend/geo.h"
#include "sim/backend/machine.h"
#include "sim/backend/money.h"

namespace sim::backend {
namespace {

// A finished cycle stays on the member's list this long, so the face can show "Complete".
constexpr int64_t kFinishedCycleShownSeconds = 600;
constexpr int64_t kDefaultNearbyCount = 12;
constexpr int64_t kMaxNearbyCount = 100;

// The caller passes one `now`, so the machines in an answer are all judged at the same instant. An
// empty vector gives an empty JSON array, not null.
json records(const std::vector<Machine>& machines, int64_t now) {
    json list = json::array();
    for (const Machine& m : machines) list.push_back(machineRecord(m, now));
    return list;
}

}  // namespace

// One key is tried against both the record id and the QR text, so the app may send whichever it
// has. No match is refused rather than answered with an empty list.
json washDetail(Call& call) {
    const std::string& key = call.text("asset_mongoid");
    auto found = findMachines(call.ctx.db, "m.record_id = ? OR m.qr_string = ?", {key, key});
    if (found.empty()) refuse(Text::MachineNotFound);
    return call.success(Text::Done, records(found, call.ctx.now()));
}

// The price is taken from credit first and bonus only for what credit cannot pay, in one
// transaction with the pending use; the controller's report settles it (machine_reports.cpp) or
// the refund gives it back (refunds.h). The machine counts as busy meanwhile, so a second start
// for it is refused.
json washStart(Call& call) {
    const int64_t assetId = call.integer("asset_id");
    Database& db = call.ctx.db;
    // Opened before the first read, so the status check, the balance check and the writes belong
    // together. The refusals below all leave before `tx.commit()`.
    Transaction tx(db);
    const int64_t now = call.ctx.now();
    auto found = findMachines(db, "m.id = ?", {assetId});
    if (found.empty()) refuse(Text::MachineNotFound);
    const Machine& machine = found.front();
    if (machine.status(now) == kOffline) refuse(Text::MachineOffline);
    if (machine.status(now) == kBusy) refuse(Text::MachineBusy);
    if (call.ctx.machineAnswers && !call.ctx.machineAnswers(machine.id)) refuse(Text::MachineNotAnswering);

    // The balances are read again inside the transaction, because the amounts below are worked out
    // from them and must fit the row that is updated.
    const Member member = *findMember(db, call.member().id);
    const int64_t price = machine.chargedPrice();
    if (member.credit + member.bonus < price) refuse(Text::NotEnoughMoney);
    // With credit 3000, bonus 2000 and price 4000, `fromCredit` is 3000 and `fromBonus` is 1000,
    // which leaves 0 and 1000. The check above guarantees that `fromBonus` is not more than the
    // bonus.
    const int64_t fromCredit = std::min(member.credit, price);
    const int64_t fromBonus = price - fromCredit;
    db.run("UPDATE members SET credit = credit - ?, bonus = bonus - ? WHERE id = ?",
           {fromCredit, fromBonus, member.id});
    // The split is stored beside the price, since the price alone would not tell how much came
    // from credit and how much from bonus.
    db.run(
        "INSERT INTO uses (machine_id, member_id, starttime, period, price, state, from_credit, from_bonus) "
        "VALUES (?, ?, ?, ?, ?, 'pending', ?, ?)",
        {machine.id, member.id, now, machine.period, price, fromCredit, fromBonus});
    // Must be read before the next insert, or it would give the id of the account row instead of
    // the use.
    const int64_t transactionId = db.lastInsertId();
    // `member` still holds the balances from before the update, so the same two shares are
    // subtracted here to log the balances after it.
    db.run(
        "INSERT INTO account (member_id, type, issued, asset_name, amount, balance_credit, "
        "balance_bonus) VALUES (?, 2, ?, ?, ?, ?, ?)",
        {member.id, now, machine.assetName, price, member.credit - fromCredit, member.bonus - fromBonus});
    // Read again after the update, so the wallet in the answer shows what is left.
    const Member after = *findMember(db, member.id);
    tx.commit();

    json answer = call.success(Text::MachineStarted, json::array({{
                                                         {"transactionid", transactionId},
                                                         {"asset_id", machine.id},
                                                         {"asset_name", machine.assetName},
                                                         {"starttime", now},
                                                         {"period", machine.period},
                                                         {"price", baht(price)},
                                                         {"wallet", walletRecord(after)},
                                                     }}));
    // The id stands both in the record and at the top level of the answer.
    answer["transactionid"] = transactionId;
    return answer;
}

json washList(Call& call) {
    const int64_t now = call.ctx.now();
    const Member& member = call.member();
    // A cycle of 1800 seconds started at 10000 is listed while now is below 12400, that is 10000 +
    // 1800 + 600. The latest start comes first.
    auto mine = findMachines(call.ctx.db, "u.member_id = ? AND u.starttime + u.period + ? > ?",
                             {member.id, kFinishedCycleShownSeconds, now}, "u.starttime DESC");
    if (mine.empty()) refuse(Text::NoMachineInUse);
    json list = json::array();
    for (const Machine& m : mine) {
        json record = machineRecord(m, now);
        // The cycle is the member's own even after it ended, so the face shows its times.
        record["starttime"] = m.lastCycle->starttime;
        record["period"] = m.lastCycle->period;
        record["as_asset_userid"] = member.id;
        record["user_fullname"] = fullName(member);
        record["user_pict"] = call.ctx.pictureUrl(member.pict);
        list.push_back(std::move(record));
    }
    return call.success(Text::Done, list);
}

json nearbyList(Call& call) {
    const auto here = call.position();
    // A missing count takes the default, while one that is sent must lie between 1 and the
    // maximum; it is refused, not clamped.
    const int64_t count = call.has("recordnumber") ? call.integer("recordnumber") : kDefaultNearbyCount;
    if (count < 1 || count > kMaxNearbyCount) refuse(Text::BadParameter, "recordnumber");
    // The condition "1" matches every machine. The limit cannot go into the query, because the
    // distances are worked out here and the cut must come after the sort.
    auto machines = findMachines(call.ctx.db, "1", {});
    if (here) {
        // Machines of one branch have equal distances, and the stable sort keeps them in the order
        // of the query. Without a position that order is used for the whole list.
        std::stable_sort(machines.begin(), machines.end(), [&](const Machine& a, const Machine& b) {
            return distanceKm(here->lat, here->lng, a.branchLat, a.branchLong) <
                   distanceKm(here->lat, here->lng, b.branchLat, b.branchLong);
        });
    }
    // The size test matters: resizing to a larger count would pad the list with blank machines.
    if (static_cast<int64_t>(machines.size()) > count) machines.resize(count);
    return call.success(Text::Done, records(machines, call.ctx.now()));
}

json bookmarkList(Call& call) {
    const int64_t memberId = call.member().id;
    // Tells two cases apart: a member without bookmarks is refused, while bookmarked branches that
    // have no machines give an empty list.
    if (!call.ctx.db.scalar("SELECT 1 FROM bookmarks WHERE member_id = ?", {memberId})) {
        refuse(Text::NoBookmarks);
    }
    // Bookmarks name branches, not machines, so each machine of a bookmarked branch is listed.
    auto machines = findMachines(
        call.ctx.db, "m.branch_id IN (SELECT branch_id FROM bookmarks WHERE member_id = ?)", {memberId});
    return call.success(Text::Done, records(machines, call.ctx.now()));
}

}  // namespace sim::backend
