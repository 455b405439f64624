// Seed rows. Times are relative to the world's clock at seeding, so the history reads as
// recent and the busy machines are mid-cycle.
#include "sim/backend/seed.h"
#include <cstdio>
#include "sim/backend/context.h"
#include "sim/backend/database.h"
#include "sim/backend/member.h"
#include "sim/backend/money.h"
#include "sim/backend/payment.h"
#include "sim/world/clock.h"

namespace sim::backend {
namespace {

// Fills the database with a demo world: members, branches, machines, past and running uses,
// banners and messages. The constant tables refer to each other by array index, and the seeding
// functions turn those indexes into row ids through two vectors filled in table order. Members and
// places therefore come first, then the history, which also works out each member's credit, and
// last the feed. seedWorld runs it all in one transaction. Reordering a table changes what the
// others point to.
constexpr int64_t kDay = 24 * 3600;

struct SeedMember {
    const char* username;
    const char* password;  // "" for the Facebook member
    const char* email;
    const char* firstName;
    const char* lastName;
    int memberType;
    // Already in satang and stored as it is, unlike the machine prices and movements below, which
    // are in baht.
    int64_t bonus;  // satang
    int64_t point;
    int64_t accumIncome;
    const char* facebookId;
    const char* pict;  // under the media folder, "" for none
};

// credit comes from each member's history below
constexpr SeedMember kMembers[] = {
    {"demo", "demo1234", "demo@frothly.test", "Ploy", "Srisuk", kOrdinaryMember, 4000, 120, 0, "",
     "prd/member/demo.png"},
    {"somchai", "somchai1234", "somchai@frothly.test", "Somchai", "Jaidee", kOrdinaryMember, 0, 35, 0, "",
     "prd/member/somchai.png"},
    {"fb10158000000000001", "", kSeedFacebookMember.email, kSeedFacebookMember.firstName,
     kSeedFacebookMember.lastName, kOrdinaryMember, 1000, 10, 0, kSeedFacebookMember.id,
     "prd/member/kanya.png"},
    {"agent", "agent1234", "agent@frothly.test", "Wichai", "Thongdee", kAgent, 0, 0, 1285050, "", ""},
    {"manager", "manager1234", "manager@frothly.test", "Malee", "Chaiyo", kManager, 0, 0, 0, "", ""},
};

struct SeedBranch {
    const char* name;
    double lat;
    double lng;
    // Joined with the machine's number to make its name: "ARI" and "001" give "ARI001".
    const char* code;  // first three letters of its machines' names
};

// The position also goes into each machine's MAC address and queen code, so moving a branch
// changes those as well.
constexpr SeedBranch kBranches[] = {
    {"Frothly Ari", 13.77960, 100.54460, "ARI"},
    {"Frothly Sukhumvit 39", 13.73100, 100.57000, "SKV"},
    {"Frothly Bang Na", 13.66800, 100.60460, "BNA"},
};

struct SeedMachine {
    int branch;  // index into kBranches
    const char* number;
    int type;       // 1 washer, 2 dryer, 3 large washer, 4 top-loader
    int64_t price;  // baht
    // Only the value 1 makes promotionPrice the price charged for a running cycle.
    int promotion;
    int64_t promotionPrice;
    bool outOfService;
    int64_t period;  // seconds
};

// kHistory and kRunning point here by position, counted across all branches: 5 is SKV001 and 11 is
// BNA002. Add new machines at the end to keep those references right.
constexpr SeedMachine kMachines[] = {
    {0, "001", 1, 40, 0, 0, false, 2400}, {0, "002", 1, 40, 1, 30, false, 2400},
    {0, "003", 2, 40, 0, 0, false, 2400}, {0, "004", 1, 40, 0, 0, false, 2400},  // busy: somchai
    {0, "005", 2, 20, 0, 0, false, 180},                                         // short demo cycle
    {1, "001", 1, 50, 0, 0, false, 2700}, {1, "002", 3, 60, 0, 0, false, 3000},
    {1, "003", 4, 30, 0, 0, false, 1800}, {1, "004", 2, 40, 0, 0, true, 2400},    // out of service
    {1, "005", 1, 20, 0, 0, false, 240},                                          // short demo cycle
    {2, "001", 1, 40, 0, 0, false, 2400}, {2, "002", 2, 40, 1, 35, false, 2400},  // busy: agent
};

// The amount is positive both ways; method decides whether it is added to the credit or taken from
// it. For a top-up the machine index is ignored.
struct SeedMovement {
    int member;  // index into kMembers
    int64_t daysAgo;
    int method;      // top-up method, 0 for a machine use
    int64_t amount;  // baht
    int machine;     // index into kMachines for a use
};

// Each member's rows must run from oldest to newest, because the balance on every line is the
// running sum in array order. The amount is what was paid, so the use of machine 1 has its
// promotion price of 30, not 40.
constexpr SeedMovement kHistory[] = {
    {0, 12, kPromptPay, 500, 0}, {0, 11, 0, 40, 0}, {0, 9, 0, 40, 2},
    {0, 7, kCounter, 100, 0},    {0, 6, 0, 50, 5},  {0, 4, 0, 30, 1},
    {0, 3, kCard, 200, 0},       {0, 2, 0, 60, 6},  {0, 1, 0, 20, 4},
    {1, 5, kPromptPay, 200, 0},  {1, 2, 0, 40, 3},  {2, 3, kPromptPay, 100, 0},
    {3, 8, kCounter, 1000, 0},
};

struct SeedCycle {
    int member;
    int machine;
    int64_t secondsAgo;
};

// secondsAgo has to stay below the machine's period for the cycle to be still running. Both
// machines have 2400 seconds, which leaves 1800 and 2100 at seeding.
constexpr SeedCycle kRunning[] = {{1, 3, 600}, {3, 11, 300}};

struct SeedBanner {
    const char* position;
    const char* thumb;
    const char* titleEn;
    const char* titleTh;
    const char* detailEn;
    const char* detailTh;
    const char* url;  // under the media folder; "" plays nothing
};

constexpr SeedBanner kBanners[] = {
    {"home_image", "prd/banner/banner1.png", "", "", "", "", ""},
    {"home_image", "prd/banner/banner2.png", "", "", "", "", ""},
    {"home_image", "prd/banner/banner3.png", "", "", "", "", ""},
    {"home_video", "prd/video/thumb1.png", "How to start a machine with Frothly",
     "วิธีเริ่มใช้งานเครื่องด้วยแอป Frothly", "Scan the QR code, pay from your wallet and watch the countdown.",
     "สแกน QR Code ชำระเงินจากกระเป๋าเงิน แล้วติดตามเวลาที่เหลือได้ทันที", kSeedVideoStart},
    {"home_video", "prd/video/thumb2.png", "Top up with PromptPay in 30 seconds",
     "เติมเงินผ่านพร้อมเพย์ภายใน 30 วินาที", "Choose an amount, scan the QR code with your banking app, done.",
     "เลือกจำนวนเงิน สแกน QR Code ด้วยแอปธนาคาร เสร็จเรียบร้อย", kSeedVideoTopup},
    {"home_video", "prd/video/thumb3.png", "Caring for your clothes in the rainy season",
     "ดูแลเสื้อผ้าอย่างไรในหน้าฝน", "Tips from our staff on washing and drying when the air is damp.",
     "เคล็ดลับจากพนักงานของเรา ซักและอบผ้าอย่างไรให้หอมสะอาดในวันที่อากาศชื้น", ""},
};

struct SeedMessage {
    int tag;     // 1 announcement, 2 personal notice
    // A real index stores that member's id; -1 stores a null member_id.
    int member;  // index into kMembers, -1 for everyone
    int64_t daysAgo;
    const char* en;
    const char* th;
    const char* pict;
    bool readByDemo;
};

// Listed oldest first, so row ids rise with the issue time. Some texts repeat facts from the
// tables above, such as the 100 baht top-up seven days ago, the 60 baht large washer and SKV004
// being out of service; change them together.
constexpr SeedMessage kMessages[] = {
    {2, -1, 13, "Welcome to Frothly! Scan the QR code on any machine to start washing.",
     "ยินดีต้อนรับสู่ Frothly สแกน QR Code ที่เครื่องเพื่อเริ่มซักผ้าได้เลย", "", true},
    {1, -1, 10, "Frothly Ari is now open 24 hours a day, every day.",
     "Frothly สาขาอารีย์ เปิดให้บริการตลอด 24 ชั่วโมง ทุกวัน", "", true},
    {2, 0, 7, "We have received your top-up of 100 baht. Thank you!",
     "เราได้รับยอดเติมเงิน 100 บาทของคุณแล้ว ขอบคุณที่ใช้บริการ", "", true},
    {1, -1, 5, "Top up 500 baht or more this weekend and collect double points.",
     "เติมเงินตั้งแต่ 500 บาทขึ้นไปในสุดสัปดาห์นี้ รับคะแนนสะสมสองเท่า", "", false},
    {1, -1, 4, "New big-load washers at Frothly Sukhumvit 39: up to 14 kg for 60 baht.",
     "เครื่องซักผ้าขนาดใหญ่ใหม่ที่ Frothly สุขุมวิท 39 ซักได้ถึง 14 กิโลกรัม ในราคา 60 บาท", "prd/message/bigload.png",
     false},
    {1, -1, 2, "Maintenance: dryer SKV004 is out of service until Friday. Sorry for the trouble.",
     "แจ้งปิดปรับปรุง: เครื่องอบผ้า SKV004 งดให้บริการถึงวันศุกร์ ขออภัยในความไม่สะดวก", "", false},
    {1, -1, 1, "Rainy season tip: dry your clothes right after washing to keep them fresh.",
     "เคล็ดลับหน้าฝน: อบผ้าทันทีหลังซักเสร็จ เสื้อผ้าจะหอมสดชื่นไม่อับชื้น", "", false},
};

// The buffer fits exactly 24 characters and the terminator: 8 fixed, 1 for kind and 15 digits. A
// longer kind would push the last digits out and could make ids collide. Kind "a" with index 0
// gives "64f1c0dea000000000000001".
std::string recordId(const char* kind, int index) {
    char out[25];
    std::snprintf(out, sizeof out, "64f1c0de%s%015d", kind, index + 1);
    return out;
}

// Appends one id per member in table order, so ids[i] belongs to kMembers[i]; the later steps
// depend on that. Credit is not set here, as seedHistory writes it at the end.
void seedMembers(Context& ctx, std::vector<int64_t>& ids) {
    for (const SeedMember& m : kMembers) {
        // An empty password is stored as an empty hash and never passed to hashPassword.
        const std::string hash = *m.password ? hashPassword(m.password, ctx.config.hashing) : "";
        // Thirty days back puts the joining date before the oldest movement and message, which are
        // 12 and 13 days old.
        ctx.db.run(
            "INSERT INTO members (username, email, password_hash, first_name, last_name, member_type, "
            "bonus, point, accum_income, facebookid, pict, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?)",
            {m.username, m.email, hash, m.firstName, m.lastName, int64_t{m.memberType}, m.bonus, m.point,
             m.accumIncome, m.facebookId, m.pict, ctx.now() - 30 * kDay});
        ids.push_back(ctx.db.lastInsertId());
        // The code comes from the row's id, so it can only be set after the insert: id 1 becomes
        // "FR000001".
        ctx.db.run("UPDATE members SET mem_code = printf('FR%06d', id) WHERE id = ?", {ids.back()});
    }
}

// Branches go in first because each machine row needs its branch's id. machineIds ends up in
// kMachines order, which seedHistory relies on.
void seedPlaces(Context& ctx, std::vector<int64_t>& machineIds) {
    std::vector<int64_t> branchIds;
    for (const SeedBranch& b : kBranches) {
        ctx.db.run("INSERT INTO branches (name, lat, long) VALUES (?, ?, ?)", {b.name, b.lat, b.lng});
        branchIds.push_back(ctx.db.lastInsertId());
    }
    int index = 0;
    for (const SeedMachine& m : kMachines) {
        const SeedBranch& branch = kBranches[m.branch];
        const std::string name = std::string(branch.code) + m.number;
        char mac[32];
        // The last four digits count machines over all branches, which keeps the addresses
        // distinct. SKV001, at index 5 in branch 1, gets "a4cf12020006" and the queen code
        // "bkk02".
        std::snprintf(mac, sizeof mac, "a4cf12%02d%04d", m.branch + 1, index + 1);
        char queen[16];
        std::snprintf(queen, sizeof queen, "bkk%02d", m.branch + 1);
        ctx.db.run(
            "INSERT INTO machines (record_id, asset_name, asset_type, branch_id, price, promotion, "
            "promotion_price, out_of_service, period, device_brand, device_queencode, "
            "device_macaddress, qr_string) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'frothly', ?, ?, ?)",
            {recordId("a", index), name, int64_t{m.type}, branchIds[m.branch], m.price * kSatangPerBaht,
             int64_t{m.promotion}, m.promotionPrice * kSatangPerBaht, int64_t{m.outOfService}, m.period,
             queen, mac, "FROTHLY-" + name});
        machineIds.push_back(ctx.db.lastInsertId());
        ++index;
    }
}

// Replays the movements while keeping each member's balance in satang, so that every account line
// shows the credit as it stood then. The demo member ends with 560 baht: 800 topped up less 240
// spent.
void seedHistory(Context& ctx, const std::vector<int64_t>& memberIds,
                 const std::vector<int64_t>& machineIds) {
    // Read once, so all ages below are measured from the same moment.
    const int64_t now = ctx.now();
    std::vector<int64_t> credit(memberIds.size(), 0);
    for (const SeedMovement& h : kHistory) {
        const int64_t amount = h.amount * kSatangPerBaht;
        const int64_t when = now - h.daysAgo * kDay;
        const int64_t memberId = memberIds[h.member];
        // No seeded use spends bonus, so every line of a member shows the same bonus balance.
        const int64_t bonus = kMembers[h.member].bonus;
        if (h.method) {
            credit[h.member] += amount;
            ctx.db.run(
                "INSERT INTO account (member_id, type, issued, method, amount, balance_credit, "
                "balance_bonus) "
                "VALUES (?, 1, ?, ?, ?, ?, ?)",
                {memberId, when, int64_t{h.method}, amount, credit[h.member], bonus});
            continue;
        }
        credit[h.member] -= amount;
        const SeedMachine& m = kMachines[h.machine];
        const std::string name = std::string(kBranches[m.branch].code) + m.number;
        // Columns not named here, such as state, take the table's defaults. The use refers to the
        // machine by id, while the account line below keeps its name as text.
        ctx.db.run(
            "INSERT INTO uses (machine_id, member_id, starttime, period, price) VALUES (?, ?, ?, ?, ?)",
            {machineIds[h.machine], memberId, when, m.period, amount});
        ctx.db.run(
            "INSERT INTO account (member_id, type, issued, asset_name, amount, balance_credit, "
            "balance_bonus) "
            "VALUES (?, 2, ?, ?, ?, ?, ?)",
            {memberId, when, name, amount, credit[h.member], bonus});
    }
    // The cycles still running now come after the history, so they are each machine's latest.
    for (const SeedCycle& c : kRunning) {
        const SeedMachine& m = kMachines[c.machine];
        // Unlike kHistory, a running cycle has no amount of its own and takes the machine's
        // current price: BNA002 is on promotion, so the agent pays 35 baht and keeps 965 of 1000.
        const int64_t price = (m.promotion == 1 ? m.promotionPrice : m.price) * kSatangPerBaht;
        // Taken off after the whole history, so these must be the member's newest movements for
        // the balances to read in order.
        credit[c.member] -= price;
        const std::string name = std::string(kBranches[m.branch].code) + m.number;
        ctx.db.run(
            "INSERT INTO uses (machine_id, member_id, starttime, period, price) VALUES (?, ?, ?, ?, ?)",
            {machineIds[c.machine], memberIds[c.member], now - c.secondsAgo, m.period, price});
        ctx.db.run(
            "INSERT INTO account (member_id, type, issued, asset_name, amount, balance_credit, "
            "balance_bonus) "
            "VALUES (?, 2, ?, ?, ?, ?, ?)",
            {memberIds[c.member], now - c.secondsAgo, name, price, credit[c.member],
             kMembers[c.member].bonus});
    }
    // Written once both loops are done, so the wallet equals the balance on the member's last
    // line. A member without movements, such as the manager, gets 0.
    for (size_t i = 0; i < memberIds.size(); ++i) {
        ctx.db.run("UPDATE members SET credit = ? WHERE id = ?", {credit[i], memberIds[i]});
    }
}

// Needs the member ids for personal messages and for the demo member's read marks.
void seedFeed(Context& ctx, const std::vector<int64_t>& memberIds) {
    for (const SeedBanner& b : kBanners) {
        ctx.db.run(
            "INSERT INTO banners (position, thumb, title_en, title_th, detail_en, detail_th, url) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {b.position, b.thumb, b.titleEn, b.titleTh, b.detailEn, b.detailTh, b.url});
    }
    int index = 0;
    for (const SeedMessage& m : kMessages) {
        // The "b" keeps message record ids apart from the machines', which use "a" with the same
        // numbering.
        ctx.db.run(
            "INSERT INTO messages (record_id, member_id, tag, detail_en, detail_th, pict, issued) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {recordId("b", index++), m.member < 0 ? Value(nullptr) : Value(memberIds[m.member]),
             int64_t{m.tag}, m.en, m.th, m.pict, ctx.now() - m.daysAgo * kDay});
        // Relies on the message being the latest insert, so its id is still the last one, and on
        // the demo member being first in kMembers.
        if (m.readByDemo) {
            ctx.db.run("INSERT INTO message_reads (member_id, message_id) VALUES (?, ?)",
                       {memberIds[0], ctx.db.lastInsertId()});
        }
    }
}

}  // namespace

// Inserts without looking for existing rows, so it is meant for empty tables. Nothing is committed
// until all four steps have finished.
void seedWorld(Context& ctx) {
    Transaction tx(ctx.db);
    std::vector<int64_t> memberIds;
    std::vector<int64_t> machineIds;
    seedMembers(ctx, memberIds);
    seedPlaces(ctx, machineIds);
    seedHistory(ctx, memberIds, machineIds);
    seedFeed(ctx, memberIds);
    tx.commit();
}

}  // namespace sim::backend
