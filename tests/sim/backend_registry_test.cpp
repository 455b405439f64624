// The machine registry over the seeded back-end: machines and channels, the cycles "washstart"
// sells, the reports that settle them and move the machine lists, and push ids.
#include "sim/machines/backend_registry.h"
#include "sim/backend/database.h"
#include "sim_support.h"

namespace {

using namespace simtest;

// Sells wash cycles through the member API and then looks at them through a BackendRegistry opened
// on the same database, so each side's changes must show on the other. A sale gives a transaction
// id; currentCycle tells whether that cycle still holds for a machine, reportRunning confirms it
// and sets its end, and reportFinished frees the machine. Time comes from the world's clock, which
// the tests move by hand to reach the limits.
class BackendRegistryTest : public WorldTest {
protected:
    json detail(const SignedIn& who, const std::string& name) {
        return memberApi(who, "washdetail",
                         {{"mem_type", "1"}, {"asset_mongoid", "FROTHLY-" + name}})["ResultValues"][0];
    }
    // Whole seconds of the simulated clock, so clock.advance moves this value as well.
    int64_t now() const { return static_cast<int64_t>(clock.wallSeconds()); }
    void SetUp() override {
        // The base SetUp has to run first, because the registry is built on the database of the
        // world it prepares.
        WorldTest::SetUp();
        m_registry = std::make_unique<sim::machines::BackendRegistry>(
            world->backend().database(), setting("backend.url_pro"), setting("backend.auth_key"));
    }
    sim::machines::BackendRegistry& registry() { return *m_registry; }
    std::unique_ptr<sim::machines::BackendRegistry> m_registry;
};

TEST_F(BackendRegistryTest, MachinesCarryTheirChannelAsTheAppBuildsIt) {
    const auto machines = registry().machines();
    ASSERT_EQ(machines.size(), 12u);
    const auto demo = signIn("demo", "demo1234");
    const json record = detail(demo, "ARI003");
    // Looks the machine up by asset id, so the test does not depend on the order in which the
    // registry lists machines.
    const auto found = std::find_if(machines.begin(), machines.end(), [&](const auto& m) {
        return m.assetId == record["asset_id"].get<int64_t>();
    });
    ASSERT_NE(found, machines.end());
    EXPECT_EQ(found->channel, record["device_brand"].get<std::string>() + "." +
                                  record["device_queencode"].get<std::string>() + "." +
                                  record["device_macaddress"].get<std::string>());
    EXPECT_EQ(found->mac, record["device_macaddress"]);
    EXPECT_EQ(found->assetType, 2);
}

TEST_F(BackendRegistryTest, SoldCycleBelongsToItsMachineAndItsEndMovesTheMachineLists) {
    const auto demo = signIn("demo", "demo1234");
    const json washer = detail(demo, "ARI001"), other = detail(demo, "ARI002");
    const int64_t assetId = washer["asset_id"];
    const json sold =
        memberApi(demo, "washstart", {{"mem_type", "1"}, {"asset_id", std::to_string(assetId)}});
    ASSERT_EQ(sold["Status"], "success") << sold.dump();
    const int64_t transactionId = sold["transactionid"];

    const auto cycle = registry().currentCycle(assetId, transactionId, now());
    ASSERT_TRUE(cycle);
    EXPECT_EQ(cycle->period, 2400);
    EXPECT_EQ(cycle->memberId, std::stoll(demo.id));
    // Three ways to miss: the right transaction on another machine, an unknown transaction, and
    // the right pair 2400 s on. The period is 2400 s, so a cycle no longer counts at the second it
    // ends.
    EXPECT_FALSE(registry().currentCycle(other["asset_id"], transactionId, now()));
    EXPECT_FALSE(registry().currentCycle(assetId, transactionId + 1000, now()));
    EXPECT_FALSE(registry().currentCycle(assetId, transactionId, now() + 2400));

    // The third argument is the moment the cycle ends, not its length; the stored period becomes
    // that moment less the start, here 3000 s.
    registry().reportRunning(assetId, transactionId, now() + 3000);  // a pause made it longer
    ASSERT_TRUE(eventually([&] {
        return world->backend().database().scalar("SELECT period FROM uses WHERE id = ?", {transactionId}) ==
               3000;
    }));
    EXPECT_EQ(registry().runningCycle(assetId, now())->transactionId, transactionId);
    // 2500 s is past the 2400 s sold but within the 3000 s reported, so the machine is still busy
    // only if the new period took effect.
    clock.advance(2500);
    EXPECT_EQ(detail(demo, "ARI001")["status"], 2);  // settled: no refund after 120 s
    EXPECT_EQ(memberInfo(demo)["wallet"]["credit"], 520);
    // The report comes about 500 s before the expected end, so it is the report and not the clock
    // that frees the machine.
    registry().reportFinished(assetId, transactionId, now());
    ASSERT_TRUE(eventually([&] { return detail(demo, "ARI001")["status"] == 1; }));
    EXPECT_FALSE(registry().runningCycle(assetId, now()));
}

TEST_F(BackendRegistryTest, UnconfirmedStartIsTheMachinesToTakeFor120Seconds) {
    const auto demo = signIn("demo", "demo1234");
    const int64_t assetId = detail(demo, "ARI001")["asset_id"];
    const json sold =
        memberApi(demo, "washstart", {{"mem_type", "1"}, {"asset_id", std::to_string(assetId)}});
    ASSERT_EQ(sold["Status"], "success") << sold.dump();
    const int64_t transactionId = sold["transactionid"];
    const auto running = registry().runningCycle(assetId, now());
    // The machine may have some other running cycle, so only this transaction is ruled out, not
    // every result.
    EXPECT_FALSE(running && running->transactionId == transactionId);  // not before a controller confirms
    // At 119 s the sale can still be taken up and at 120 s it can't: the limit itself is already
    // too late.
    clock.advance(119);
    EXPECT_TRUE(registry().currentCycle(assetId, transactionId, now()));
    clock.advance(1);
    EXPECT_FALSE(registry().currentCycle(assetId, transactionId, now()));
}

TEST_F(BackendRegistryTest, PushIdIsTheOneTheMembersAppLastReported) {
    const json login =
        api("memberlogin",
            {{"username", "demo"}, {"password", "demo1234"}, {"type", "1"}, {"pushid", "local-abc"}});
    ASSERT_EQ(login["Status"], "success");
    EXPECT_EQ(registry().pushId(login["ResultValues"][0]["member_id"]), "local-abc");
    // An unknown member gives an empty push id, not an error.
    EXPECT_EQ(registry().pushId(999999), "");
}

}  // namespace
