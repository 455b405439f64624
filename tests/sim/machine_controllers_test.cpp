// The machine controllers on a test clock: a whole short cycle with its messages in order,
// the starts they take and refuse, each injected fault, and the operator endpoint.
#include "sim/machines/machine_operator.h"
#include "sim/machines/machines.h"
#include "sim/realtime/realtime_server.h"
#include "sim_support.h"

namespace {

using namespace simtest;
using namespace sim::machines;

// These ids tie the parts together: FakeRegistry lists its machines under them, Rig picks channel
// and address by them, and the operator test writes 11 into its paths.
constexpr int64_t kWasher = 11, kDryer = 12;

// The back-end as the controllers see it: two machines and the cycles sold on them.
class FakeRegistry final : public MachineRegistry {
public:
    // Channel and device address must match Rig::channel and Rig::mac, or the commands of the
    // tests would reach no machine. The third value is 1 for the washer and 2 for the dryer.
    std::vector<MachineInfo> machines() override {
        return {{kWasher, "ARI001", 1, "frothly.bkk01.a4cf12010001", "a4cf12010001"},
                {kDryer, "ARI003", 2, "frothly.bkk01.a4cf12010003", "a4cf12010003"}};
    }
    // Gives the cycle only if the transaction is known, was sold for this very machine and is
    // running at this moment. A start for another machine's sale or for a period already over
    // finds nothing.
    std::optional<PaidCycle> currentCycle(int64_t assetId, int64_t transactionId, int64_t now) override {
        auto found = sold.find(transactionId);
        if (found == sold.end() || found->second.first != assetId || !runsAt(found->second.second, now))
            return std::nullopt;
        return found->second.second;
    }
    // Looks by machine and not by transaction. If two sales overlap, the lower transaction id
    // wins, because the map is walked in key order.
    std::optional<PaidCycle> runningCycle(int64_t assetId, int64_t now) override {
        for (const auto& [id, sale] : sold)
            if (sale.first == assetId && runsAt(sale.second, now)) return sale.second;
        return std::nullopt;
    }
    // Both reports are written down as text, so the tests can compare their order and times
    // exactly.
    void reportRunning(int64_t, int64_t transactionId, int64_t until) override {
        log.push_back("busy " + std::to_string(transactionId) + " until " + std::to_string(until));
    }
    void reportFinished(int64_t, int64_t transactionId, int64_t at) override {
        log.push_back("available " + std::to_string(transactionId) + " at " + std::to_string(at));
    }
    // Member 5 is the buyer that sell() enters, so every sale in these tests has a device to push
    // to.
    std::string pushId(int64_t memberId) override { return memberId == 5 ? "local-device-5" : ""; }

    // Selling the same transaction again overwrites its earlier entry, which lets a test give an
    // old transaction a new, current period.
    void sell(int64_t transactionId, int64_t assetId, int64_t starttime, int64_t period) {
        sold[transactionId] = {assetId, PaidCycle{transactionId, 5, starttime, period}};
    }
    // Transaction id to the machine it was sold for and the cycle itself.
    std::map<int64_t, std::pair<int64_t, PaidCycle>> sold;
    std::vector<std::string> log;

private:
    // The end is exclusive: a cycle from 100 with a period of 60 runs at 100 and at 159, but no
    // longer at 160.
    static bool runsAt(const PaidCycle& c, int64_t now) {
        return c.starttime <= now && now < c.starttime + c.period;
    }
};

struct Push {
    std::string pushId, text;
    json data;
};

// Machines on a test clock, with a listener that keeps what each machine published.
struct Rig {
    // Listens before the machines start, so that the messages they publish on starting are heard
    // as well.
    Rig() {
        for (int64_t asset : {kWasher, kDryer}) {
            const std::string ch = channel(asset);
            // The channel name is captured by copy because the listener runs long after this
            // loop's variable is gone. The returned token is kept in tokens for the life of the
            // rig.
            tokens.push_back(server.watch(ch, [this, ch](const sim::realtime::StoredMessage& m) {
                // The commands travel on the same channels under the name app-install-1. Filtering
                // by publisher keeps them out of the lists that the tests count.
                if (m.publisher.rfind("machine-", 0) == 0) heard[ch].push_back(m.message);
            }));
        }
    }
    // Kept apart from the constructor so that a test can sell a cycle before the machines come up.
    void startMachines() { machines.start(); }
    static std::string channel(int64_t asset) {
        return asset == kWasher ? "frothly.bkk01.a4cf12010001" : "frothly.bkk01.a4cf12010003";
    }
    static std::string mac(int64_t asset) { return asset == kWasher ? "a4cf12010001" : "a4cf12010003"; }
    // Cuts the fraction off: half a second into a second still gives that second.
    int64_t now() const { return static_cast<int64_t>(clock.wallSeconds()); }

    void command(int64_t asset, const json& message) {
        server.publish(channel(asset), message, "app-install-1");
    }
    // The transaction is JSON and not a number, so a test can send text, a fraction or null. The
    // period in the message is always 60; a cycle sold for 600 still runs 600, so the sale
    // decides.
    void start(int64_t asset, const json& transactionId) {
        command(asset, {{"cmd", "start_machine"},
                        {"value",
                         {{"device_mac", mac(asset)},
                          {"transaction_id", transactionId},
                          {"timestamp", now()},
                          {"period", 60}}}});
    }
    // The address is separate from the machine, so a ping can arrive on one machine's channel
    // while naming another.
    void ping(int64_t asset, const std::string& deviceMac) {
        command(asset, {{"cmd", "ping"}, {"value", {{"device_mac", deviceMac}, {"timestamp", now()}}}});
    }
    // Moves the clock in quarter seconds, so steps fall as they would.
    void run(double seconds) {
        // A quarter is exact in binary, so the sum does not drift: run(4.5) is precisely 18 steps.
        for (double t = 0; t < seconds; t += 0.25) clock.advance(0.25);
    }
    // Gives a reference to the live list, which grows with each message. Take a copy of an entry
    // that has to outlast the next publish.
    std::vector<json>& of(int64_t asset) { return heard[channel(asset)]; }
    // The messages from `from` on whose `field` is set, as that field's values.
    std::vector<json> values(int64_t asset, const char* field, size_t from = 0) {
        // The starting index is usually the list's size noted before a command, so that only what
        // came after it counts.
        std::vector<json> out;
        for (size_t i = from; i < of(asset).size(); ++i)
            if (of(asset)[i].contains(field)) out.push_back(of(asset)[i][field]);
        return out;
    }

    // Members are built in this order and destroyed in reverse. Clock, server and registry are
    // handed to the machines and so have to stand above them, and tokens comes last, so it goes
    // before the lists that the listeners write to.
    TestClock clock;
    sim::realtime::RealtimeServer server{clock, {0, "pub", "sub", std::nullopt, std::nullopt, 280000}};
    FakeRegistry registry;
    std::vector<Push> pushes;
    // Pushes end up in a list instead of going out, in the order in which the machines sent them.
    Machines machines{clock, server, registry,
                      [this](const std::string& id, const std::string& text, const json& data) {
                          pushes.push_back({id, text, data});
                      }};
    std::map<std::string, std::vector<json>> heard;
    std::vector<std::shared_ptr<const sim::realtime::RealtimeServer::Listener>> tokens;
};

// Deriving from Rig gives each test its own clock, server and machines, and lets the test body use
// the helpers by their bare names.
class MachineControllersTest : public ::testing::Test, protected Rig {};

TEST_F(MachineControllersTest, WholeShortCycleReportsEveryStepInOrder) {
    startMachines();
    for (int64_t asset : {kWasher, kDryer}) {
        SCOPED_TRACE(asset == kWasher ? "washer" : "dryer");
        // Skips what the machine said earlier, such as its message on starting.
        const size_t first = of(asset).size();
        const int64_t sold = now();
        const int64_t tx = asset == kWasher ? 7 : 8;
        registry.sell(tx, asset, sold, 60);
        start(asset, tx);
        // The three runs make 68 seconds. Running begins 4 seconds after the start command, the
        // cycle ends at 4 + 60 = 64, and the last 4 seconds leave time for the unlocking and the
        // opening of the door.
        run(5);
        run(60);
        run(3);
        const std::vector<json> m(of(asset).begin() + static_cast<std::ptrdiff_t>(first), of(asset).end());
        ASSERT_EQ(m.size(), 9u);
        EXPECT_EQ(m[0]["machinestate"], "ready");
        EXPECT_EQ(m[0]["processing"], true);
        EXPECT_EQ(m[0]["transaction_id"], tx);
        // The comparison above would also accept 7.0, since JSON numbers compare by value; the
        // type has to be checked separately.
        EXPECT_TRUE(m[0]["transaction_id"].is_number_integer());
        EXPECT_EQ(m[1]["doorstate"], "close");
        EXPECT_EQ(m[2]["doorlock"], "lock");
        EXPECT_EQ(m[3]["power"], "on");
        EXPECT_EQ(m[3]["broadcast"], 0);
        EXPECT_EQ(m[4]["machinestate"], "running");
        EXPECT_EQ(m[4]["period"], 60);
        // The start time is that of the running state and not of the sale: the steps before it
        // took 4 seconds.
        EXPECT_EQ(m[4]["starttime"], sold + 4);
        EXPECT_EQ(m[4]["counter"], 0);
        EXPECT_EQ(m[4]["timestamp"], sold + 4);
        EXPECT_NE(m[4]["broadcast"], 0);  // the highlight moves on power-on only
        if (asset == kDryer) EXPECT_EQ(m[4]["pauseStatus"], 0);
        else EXPECT_FALSE(m[4].contains("pauseStatus"));
        // Half a minute in, the running state again, so a quiet machine is told from a lost one.
        EXPECT_EQ(m[5]["machinestate"], "running");
        EXPECT_EQ(m[5]["starttime"], sold + 4);
        // The counter gives the seconds since running began: (sold + 34) - (sold + 4) = 30.
        EXPECT_EQ(m[5]["counter"], 30);
        EXPECT_EQ(m[5]["timestamp"], sold + 34);
        EXPECT_EQ(m[6]["machinestate"], "finished");
        EXPECT_EQ(m[7]["doorlock"], "unlock");
        EXPECT_EQ(m[8]["doorstate"], "open");
        EXPECT_EQ(m[8]["machinestate"], "finished");  // every message carries the whole state
        const std::string id = std::to_string(tx);
        // Only the last two entries belong to this round, so they are taken from the end. The
        // washer's 7, sold at 1000, would give "busy 7 until 1064" and "available 7 at 1064".
        EXPECT_EQ(std::vector<std::string>(registry.log.end() - 2, registry.log.end()),
                  (std::vector<std::string>{"busy " + id + " until " + std::to_string(sold + 64),
                                            "available " + id + " at " + std::to_string(sold + 64)}));
    }
    // One push for each finished cycle, with the washer's first because its round ran first.
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0].pushId, "local-device-5");
    EXPECT_EQ(pushes[0].data, json({{"update", 3}}));

    // A finished machine takes set_idle and goes back to alive with its power off; a busy one
    // ignores the same command.
    command(kWasher, {{"cmd", "set_idle"}, {"device_mac", mac(kWasher)}, {"type", "washer"}});
    run(1);
    EXPECT_EQ(of(kWasher).back()["machinestate"], "alive");
    EXPECT_EQ(of(kWasher).back()["power"], "off");
}

TEST_F(MachineControllersTest, PingIsAnsweredOnItsChannelUnlessAFaultSaysOtherwise) {
    startMachines();
    struct Case {
        const char* name;
        std::optional<Fault> fault;
        std::string mac;
        json answer;
    };
    // A null answer means that no message with "ans" may come at all.
    const Case cases[] = {
        {"reachable", std::nullopt, mac(kWasher), "alive"},
        {"another machine's address", std::nullopt, mac(kDryer), nullptr},
        {"never answers", Fault::NoPingAnswer, mac(kWasher), nullptr},
        {"offline", Fault::Offline, mac(kWasher), "offline"},
    };
    for (const Case& c : cases) {
        if (c.fault) machines.setFault(kWasher, *c.fault, true);
        // Noted after the fault is set, because going offline publishes an "ans" message of its
        // own that must not count as the answer to the ping.
        const size_t before = of(kWasher).size();
        ping(kWasher, c.mac);
        run(1);
        const auto answers = values(kWasher, "ans", before);
        if (c.answer.is_null()) EXPECT_TRUE(answers.empty()) << c.name;
        else EXPECT_EQ(answers, std::vector<json>{c.answer}) << c.name;
        if (c.fault) machines.setFault(kWasher, *c.fault, false);
    }
}

TEST_F(MachineControllersTest, StartIsTakenOnlyForACurrentTransactionSoldForThisMachine) {
    struct Case {
        const char* name;
        json sent;
        json acknowledged;  // null: no acknowledgement, the machine stays idle
    };
    // An accepted id comes back in the type it was sent in: 7 as a number, "7" as text.
    // Transaction 6 began 100 seconds ago and ran for 60, so it has been over for 40 seconds.
    const Case cases[] = {
        {"number", 7, 7},
        {"digits as text", "7", "7"},
        {"unknown transaction", 70, nullptr},
        {"sold for the dryer", 8, nullptr},
        {"sold long ago", 6, nullptr},
        {"not whole", 7.5, nullptr},
        {"not a number", "7x", nullptr},
        {"missing", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        Rig rig;  // a fresh world each time
        rig.startMachines();
        rig.registry.sell(7, kWasher, rig.now(), 60);
        rig.registry.sell(8, kDryer, rig.now(), 60);
        rig.registry.sell(6, kWasher, rig.now() - 100, 60);
        const size_t before = rig.of(kWasher).size();
        rig.start(kWasher, c.sent);
        // Six seconds are enough to pass the 4 seconds of opening steps, so an accepted start is
        // running by then.
        rig.run(6);
        const auto states = rig.values(kWasher, "transaction_id", before);
        if (c.acknowledged.is_null()) {
            // A refused start is met with silence; the machine does not publish an error.
            EXPECT_EQ(rig.of(kWasher).size(), before) << c.name;
        } else {
            ASSERT_FALSE(states.empty()) << c.name;
            EXPECT_EQ(states[0], c.acknowledged) << c.name;
            EXPECT_EQ(states[0].type(), c.acknowledged.type()) << c.name;
            EXPECT_EQ(rig.of(kWasher).back()["machinestate"], "running") << c.name;
        }
    }
}

TEST_F(MachineControllersTest, BusyMachineIgnoresStartsAndSetIdleAndATransactionRunsOnce) {
    startMachines();
    // Both transactions are sold and current, so the second start can only be refused because the
    // machine is busy.
    registry.sell(7, kWasher, now(), 60);
    registry.sell(9, kWasher, now(), 60);
    start(kWasher, 7);
    run(10);
    // Taken 10 seconds in, with the repeat of the running state due at 34. A message within the
    // next 2 seconds could therefore only be a reaction to the commands.
    const size_t before = of(kWasher).size();
    start(kWasher, 9);
    command(kWasher, {{"cmd", "set_idle"}, {"device_mac", mac(kWasher)}, {"type", "washer"}});
    run(2);
    EXPECT_EQ(of(kWasher).size(), before);
    run(60);
    EXPECT_EQ(of(kWasher).back()["machinestate"], "finished");
    // The new sale makes the transaction current again for the registry, so the refusal below
    // rests on the machine remembering that it has run it.
    registry.sell(7, kWasher, now(), 60);  // the same transaction again
    const size_t after = of(kWasher).size();
    start(kWasher, 7);
    run(2);
    EXPECT_EQ(of(kWasher).size(), after);
}

TEST_F(MachineControllersTest, LostStartRunsNothingAndTextAcknowledgementLeavesTheCycleRunning) {
    startMachines();
    machines.setFault(kWasher, Fault::DropStartAck, true);
    machines.setFault(kDryer, Fault::AckIdAsText, true);
    registry.sell(7, kWasher, now(), 60);
    registry.sell(8, kDryer, now(), 60);
    const size_t washerBefore = of(kWasher).size(), dryerBefore = of(kDryer).size();
    const size_t logBefore = registry.log.size();
    start(kWasher, 7);
    start(kDryer, 8);
    run(6);
    EXPECT_EQ(of(kWasher).size(), washerBefore);  // no acknowledgement, no cycle
    EXPECT_TRUE(machines.answers(kWasher));       // it answers pings; only its starts are lost
    // The start was sent with the number 8; under this fault the same id comes back as text.
    EXPECT_EQ(values(kDryer, "transaction_id", dryerBefore)[0], "8");
    EXPECT_EQ(of(kDryer).back()["machinestate"], "running");
    ASSERT_EQ(registry.log.size(), logBefore + 1);  // only the dryer confirmed its start
    EXPECT_EQ(registry.log.back().rfind("busy 8 ", 0), 0u);

    // The lost start did not use the transaction up. It is sent again 6 seconds after the sale,
    // well within its 60, and this time it runs.
    machines.setFault(kWasher, Fault::DropStartAck, false);
    start(kWasher, 7);
    run(6);
    EXPECT_EQ(of(kWasher).back()["machinestate"], "running");
}

TEST_F(MachineControllersTest, OfflineOrDeafControllerDoesNotAnswer) {
    startMachines();
    EXPECT_TRUE(machines.answers(kWasher));
    // An id that belongs to no machine counts as not answering.
    EXPECT_FALSE(machines.answers(424242));
    for (Fault fault : {Fault::Offline, Fault::NoPingAnswer}) {
        machines.setFault(kWasher, fault, true);
        EXPECT_FALSE(machines.answers(kWasher)) << faultName(fault);
        machines.setFault(kWasher, fault, false);
        EXPECT_TRUE(machines.answers(kWasher)) << faultName(fault);
    }
    // A pause concerns the cycle and not the connection, so the controller still answers.
    machines.setFault(kWasher, Fault::Pause, true);
    EXPECT_TRUE(machines.answers(kWasher));
}

TEST_F(MachineControllersTest, PowerFailureMidCycleStopsItAndPowerBackResumesWhereItStopped) {
    startMachines();
    // Long enough that the failure after about 20 seconds falls far from the end.
    registry.sell(7, kWasher, now(), 600);
    start(kWasher, 7);
    run(4.5);  // running from here
    const int64_t began = now();
    run(20);
    machines.setFault(kWasher, Fault::PowerFailure, true);
    EXPECT_EQ(of(kWasher).back()["machinestate"], "powerfail");
    EXPECT_EQ(of(kWasher).back()["power"], "off");
    // The cycle has run 20 of its 600 seconds. The time reported is 580 for what is left plus
    // another 600, so 1180 seconds from now.
    EXPECT_EQ(registry.log.back(), "busy 7 until " + std::to_string(now() + 580 + 600));
    const size_t stoppedAt = of(kWasher).size();
    run(30);
    EXPECT_EQ(of(kWasher).size(), stoppedAt);  // a stopped machine repeats nothing
    machines.setFault(kWasher, Fault::PowerFailure, false);
    const json resumed = of(kWasher).back();
    EXPECT_EQ(resumed["machinestate"], "running");
    EXPECT_EQ(resumed["power"], "on");
    // The 30 seconds without power do not count. The start time stays the original one, so after a
    // stop the counter is no longer the difference between now and starttime.
    EXPECT_EQ(resumed["counter"], 20);
    EXPECT_EQ(resumed["timestamp"], now());
    EXPECT_EQ(resumed["starttime"], began);
    // About 580 seconds were left, so the machine must still run after 579 and be done after 581.
    run(579);
    EXPECT_EQ(of(kWasher).back()["machinestate"], "running");
    run(2);
    EXPECT_EQ(of(kWasher).back()["machinestate"], "finished");
}

TEST_F(MachineControllersTest, PauseSetBeforeTheCycleTakesEffectHalfWayAndClearingResumes) {
    startMachines();
    // Set while the dryer is idle; it waits there until a cycle reaches its half.
    machines.setFault(kDryer, Fault::Pause, true);
    registry.sell(8, kDryer, now(), 60);
    start(kDryer, 8);
    // Running begins at 4 seconds, so this is 29.5 seconds into the cycle, just short of the half
    // at 30. The next 1.5 seconds pass it.
    run(4.5 + 29);
    EXPECT_EQ(of(kDryer).back()["machinestate"], "running");
    run(1.5);
    EXPECT_EQ(of(kDryer).back()["machinestate"], "pause");
    EXPECT_EQ(of(kDryer).back()["pauseStatus"], 1);
    EXPECT_EQ(of(kDryer).back()["power"], "on");
    // Much longer than the 30 seconds left, so a pause that let the cycle run on would show up as
    // finished.
    run(100);
    EXPECT_EQ(of(kDryer).back()["machinestate"], "pause");
    machines.setFault(kDryer, Fault::Pause, false);
    EXPECT_EQ(of(kDryer).back()["machinestate"], "running");
    EXPECT_EQ(of(kDryer).back()["pauseStatus"], 0);
    // The counter stands at the half, untouched by the long pause. With 30 seconds left, the 31
    // below are enough to finish.
    EXPECT_EQ(of(kDryer).back()["counter"], 30);
    run(31);
    EXPECT_EQ(of(kDryer).back()["machinestate"], "finished");
}

TEST_F(MachineControllersTest, OfflineMachineSaysSoAndIgnoresStarts) {
    startMachines();
    machines.setFault(kWasher, Fault::Offline, true);
    // The message comes from setting the fault itself, with no ping sent. Clearing it brings
    // "alive" in the same way.
    EXPECT_EQ(of(kWasher).back()["ans"], "offline");
    registry.sell(7, kWasher, now(), 60);
    const size_t before = of(kWasher).size();
    start(kWasher, 7);
    run(6);
    EXPECT_EQ(of(kWasher).size(), before);
    machines.setFault(kWasher, Fault::Offline, false);
    EXPECT_EQ(of(kWasher).back()["ans"], "alive");
}

TEST_F(MachineControllersTest, CycleTheBackEndStillRunsIsTakenUpAtStart) {
    // Sold before the machines start: the cycle began 100 seconds ago and has 200 to go.
    registry.sell(3, kWasher, now() - 100, 300);
    startMachines();
    const json first = of(kWasher).back();
    EXPECT_EQ(first["machinestate"], "running");
    // Start time and counter come from the sale, and the machine goes straight to running without
    // the opening steps of a new start.
    EXPECT_EQ(first["starttime"], now() - 100);
    EXPECT_EQ(first["counter"], 100);
    EXPECT_EQ(first["timestamp"], now());
    EXPECT_EQ(of(kDryer).back()["machinestate"], "alive");
    // 100 + 199 = 299 seconds, one short of the period; the next 1.5 seconds pass its end.
    run(199);
    EXPECT_EQ(of(kWasher).back()["machinestate"], "running");
    run(1.5);
    EXPECT_EQ(of(kWasher).back()["machinestate"], "finished");
}

TEST_F(MachineControllersTest, OperatorEndpointListsMachinesAndSwitchesFaults) {
    startMachines();
    // Calls the handler directly, without a server in between. The path is only the part behind
    // the machines address, so an empty one asks for the list.
    auto call = [&](const char* method, const QString& path) {
        sim::http::Request request;
        request.method = method;
        const auto reply = serveMachineOperator(machines, request, path);
        return std::pair{reply.status, json::parse(reply.body.toStdString())};
    };
    auto [status, list] = call("GET", "");
    EXPECT_EQ(status, 200);
    ASSERT_EQ(list["ResultValues"].size(), 2u);
    EXPECT_EQ(list["ResultValues"][0]["channel"], channel(kWasher));
    EXPECT_EQ(list["ResultValues"][0]["phase"], "idle");

    auto [setStatus, set] = call("POST", "/11/faults/no-ping-answer");
    EXPECT_EQ(setStatus, 200);
    EXPECT_EQ(set["ResultValues"]["faults"], json::array({"no-ping-answer"}));
    ping(kWasher, mac(kWasher));
    run(1);
    // The fault set through the endpoint acts on the same machines: the ping above stays
    // unanswered.
    EXPECT_TRUE(values(kWasher, "ans").empty());
    // With the last fault gone the list is an empty array and not null.
    EXPECT_EQ(call("DELETE", "/11/faults/no-ping-answer").second["ResultValues"]["faults"], json::array());
    // An unknown fault on a known machine is 400, an unknown machine 404. A fault path takes POST
    // and DELETE, and a GET on it is 404 as well.
    EXPECT_EQ(call("POST", "/11/faults/gremlins").first, 400);
    EXPECT_EQ(call("POST", "/99/faults/pause").first, 404);
    EXPECT_EQ(call("GET", "/11/faults/pause").first, 404);
}

}  // namespace
