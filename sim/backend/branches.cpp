// Branches with their distance, and the member's bookmarked branches.
#include <algorithm>
#include <cmath>
#include <sstream>
#include "sim/backend/database.h"
#include "sim/backend/endpoints.h"
#include "sim/backend/geo.h"
#include "sim/backend/machine.h"

namespace sim::backend {
namespace {

// Answers the branch list and saves a member's bookmarks, either from a list of ids or from a
// scanned machine code. The list is read in full first and then sorted by distance, but only when
// the call carries a position. Both bookmark handlers insert with OR IGNORE, which skips a row
// that would break a uniqueness rule instead of failing. Bad input leaves by refuse(), which
// throws, so no handler checks an error result.
struct Branch {
    int64_t id;
    std::string name;
    double lat;
    double lng;
    double distance;  // km, when the member's position is known
};

// "3,7" gives {3, 7}, in that order and with duplicates kept. One bad piece, as in "3,x", "3,,7"
// or "0", refuses the whole list.
std::vector<int64_t> branchIds(const std::string& list) {
    std::vector<int64_t> ids;
    std::stringstream stream(list);
    std::string piece;
    while (std::getline(stream, piece, ',')) {
        size_t used = 0;
        int64_t id = 0;
        try {
            id = std::stoll(piece, &used);
        } catch (const std::exception&) {
            refuse(Text::BadParameter, "branch_id");
        }
        // stoll stops at the first character it can't use, so "12abc" reads as 12 with used = 2,
        // and the size comparison catches the rest.
        if (used != piece.size() || id <= 0) refuse(Text::BadParameter, "branch_id");
        ids.push_back(id);
    }
    // An empty string yields no pieces, so the loop above never gets to refuse it.
    if (ids.empty()) refuse(Text::BadParameter, "branch_id");
    return ids;
}

}  // namespace

json branchList(Call& call) {
    const auto here = call.position();
    std::vector<Branch> branches;
    auto rows = call.ctx.db.query("SELECT id, name, lat, long FROM branches ORDER BY id");
    while (rows.step()) {
        Branch b{rows.integer(0), rows.text(1), rows.real(2), rows.real(3), 0};
        if (here) b.distance = distanceKm(here->lat, here->lng, b.lat, b.lng);
        branches.push_back(std::move(b));
    }
    if (here) {
        // Being stable, the sort keeps the query's id order among branches equally far away.
        std::stable_sort(branches.begin(), branches.end(),
                         [](const Branch& a, const Branch& b) { return a.distance < b.distance; });
    }
    json list = json::array();
    for (const Branch& b : branches) {
        json record = {{"pn_partner_branch_id", b.id},
                       {"pn_partner_branch_name", b.name},
                       {"pn_partner_branch_lat", b.lat},
                       {"pn_partner_branch_long", b.lng}};
        // Two decimals: 1.2345 becomes 123.45, then 123, then 1.23. The sort has already used the
        // unrounded value.
        if (here) record["Distance"] = std::round(b.distance * 100) / 100;
        list.push_back(std::move(record));
    }
    return call.success(Text::Done, list);
}

json bookmark(Call& call) {
    const auto ids = branchIds(call.text("branch_id"));
    Database& db = call.ctx.db;
    // One unknown id undoes the whole request: with "3,7" and no branch 7, the refusal unwinds
    // through tx and the bookmark for 3 is rolled back.
    Transaction tx(db);
    for (int64_t id : ids) {
        if (!db.scalar("SELECT 1 FROM branches WHERE id = ?", {id})) {
            refuse(Text::BranchNotFound, std::to_string(id));
        }
        db.run("INSERT OR IGNORE INTO bookmarks (member_id, branch_id) VALUES (?, ?)",
               {call.member().id, id});
    }
    tx.commit();
    return call.success(Text::BookmarkSaved, json::array());
}

json bookmarkByQrCode(Call& call) {
    const std::string& scanned = call.text("asset_id");
    // The scanned text may match either column, so it is bound twice, once for each question mark.
    auto found = findMachines(call.ctx.db, "m.qr_string = ? OR m.record_id = ?", {scanned, scanned});
    if (found.empty()) refuse(Text::QrNotRecognized);
    call.ctx.db.run("INSERT OR IGNORE INTO bookmarks (member_id, branch_id) VALUES (?, ?)",
                    {call.member().id, found.front().branchId});
    return call.success(Text::BookmarkSaved, json::array({machineRecord(found.front(), call.ctx.now())}));
}

}  // namespace sim::backend
