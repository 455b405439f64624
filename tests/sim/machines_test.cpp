// Machines as the dashboard, the machine strip, the preview and the faces read them, and the
// money rules of starting one.
#include "sim/machines/machines.h"
#include "sim/backend/database.h"
#include "sim/realtime/realtime_server.h"
#include "sim_support.h"

using namespace simtest;

// Drives the simulated laundry server through its member API and checks what a member sees of
// machines and what a start does to the wallet. A test signs in, reads a machine record by name,
// passes it to start, and may then play the machine's controller by sending a report. A start
// debits the wallet and makes the machine busy; a "running" report in time keeps the sale,
// otherwise the money goes back after 120 seconds. Time moves only as the tests advance the
// fixture's clock, so a report's time must come from now(). Expected sums build on the seeded
// wallets: demo has 560 credit and 40 bonus, somchai 120 credit.
class MachinesTest : public WorldTest {
protected:
    // The seeded machine with this name, as "washdetail" gives it.
    json machine(const SignedIn& who, const std::string& name) {
        // The QR text is the name behind a fixed prefix, so "ARI001" is looked up as
        // "FROTHLY-ARI001". Each call asks the server afresh, so a record kept from before a start
        // still shows the old status.
        return memberApi(who, "washdetail",
                         {{"mem_type", "1"}, {"asset_mongoid", "FROTHLY-" + name}})["ResultValues"][0];
    }
    // Sells the machine without confirming it, and returns the whole answer so that callers can
    // check refusals too. Only asset_id is read from the record, so a stale record will do.
    json start(const SignedIn& who, const json& record) {
        return memberApi(
            who, "washstart",
            {{"mem_type", "1"}, {"asset_id", std::to_string(record["asset_id"].get<int64_t>())}});
    }
    // A report as the machine's controller sends it.
    json report(const json& record, const json& transactionId, const std::string& event, int64_t time) {
        // Form fields are text. dump() turns a numeric transaction id into bare digits, but would
        // put quotes around one held as a string.
        return api("machinereport", {{"asset_id", std::to_string(record["asset_id"].get<int64_t>())},
                                     {"transaction_id", transactionId.dump()},
                                     {"event", event},
                                     {"time", std::to_string(time)}});
    }
    // A start its controller confirmed at once: the cycle runs for the record's period from now.
    json startConfirmed(const SignedIn& who, const json& record) {
        // A refused start is returned with no report sent, so callers must check the Status
        // themselves. The check on the report is an EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        const json answer = start(who, record);
        if (answer.value("Status", "") == "success")
            EXPECT_EQ(report(record, answer["transactionid"], "running",
                             now() + record["period"].get<int64_t>())["Status"],
                      "success");
        return answer;
    }
    // Whole seconds on the test's clock; any fraction is cut off.
    int64_t now() const { return static_cast<int64_t>(clock.wallSeconds()); }
};

TEST_F(MachinesTest, WashDetailFindsAMachineByItsIdOrItsQrText) {
    const auto demo = signIn("demo", "demo1234");
    const json byQr = machine(demo, "ARI001");
    // Stops here if the lookup gave no record, since two missing records could otherwise compare
    // equal below.
    ASSERT_TRUE(byQr.is_object());
    const json byId = memberApi(demo, "washdetail", {{"asset_mongoid", byQr["id"]}})["ResultValues"][0];
    EXPECT_EQ(byId, byQr);
    EXPECT_TRUE(byQr["id"].is_string());
    EXPECT_TRUE(byQr["asset_id"].is_number_integer());
    EXPECT_EQ(byQr["asset_name"], "ARI001");
    EXPECT_EQ(byQr["asset_type"], 1);
    EXPECT_TRUE(byQr["price"].is_number());
    EXPECT_EQ(byQr["status"], 1);
    EXPECT_EQ(byQr["period"], 2400);
    EXPECT_EQ(byQr["location"], "Frothly Ari");
    EXPECT_EQ(byQr["qr_string"], "FROTHLY-ARI001");
    // These three strings together name the machine's realtime channel, so an empty one would
    // leave the machine without a usable address.
    for (const char* field : {"device_brand", "device_queencode", "device_macaddress"}) {
        EXPECT_FALSE(byQr[field].get<std::string>().empty()) << field;
    }
    // One character short of a real QR text: a lookup that matched on a prefix would find ARI001
    // and its neighbours here.
    EXPECT_EQ(memberApi(demo, "washdetail", {{"asset_mongoid", "FROTHLY-ARI00"}})["Status"], "fail");
}

TEST_F(MachinesTest, SeededMachinesAreAvailableBusyAndOffline) {
    const auto demo = signIn("demo", "demo1234");
    // Status 1 is available, 2 in use and 3 out of service, as the refusals of washstart confirm.
    EXPECT_EQ(machine(demo, "ARI004")["status"], 2);
    EXPECT_GT(machine(demo, "ARI004")["starttime"].get<int64_t>(), 0);
    EXPECT_EQ(machine(demo, "SKV004")["status"], 3);
    EXPECT_EQ(machine(demo, "ARI002")["as_asset_promotion"], 1);
    EXPECT_EQ(machine(demo, "ARI002")["as_asset_promotionprice"], 30);
    EXPECT_EQ(machine(demo, "SKV003")["asset_type"], 4);
    EXPECT_EQ(machine(demo, "SKV002")["asset_type"], 3);
}

TEST_F(MachinesTest, StartingDebitsTheWalletAndRecordsTheUse) {
    const auto demo = signIn("demo", "demo1234");
    const json answer = start(demo, machine(demo, "ARI002"));  // promotion: 30 instead of 40
    ASSERT_EQ(answer["Status"], "success") << answer.dump();
    ASSERT_TRUE(answer["transactionid"].is_number_integer());
    // The id is given twice, at the top level and in the first result, and both must agree.
    EXPECT_EQ(answer["ResultValues"][0]["transactionid"], answer["transactionid"]);
    // 560 - 30 = 530: the promotion price is charged, not the regular 40.
    EXPECT_EQ(memberInfo(demo)["wallet"]["credit"], 530);

    // The newest entry comes first, so history[0] is this start. Its balances are those after the
    // debit; the bonus stays at 40 because credit covers the whole price.
    const json history = memberApi(demo, "accountlist", {{"mem_type", "1"}})["ResultValues"];
    EXPECT_EQ(history[0]["mb_account_type"], 2);
    EXPECT_EQ(history[0]["mb_account_detail"], "No.ARI002");
    EXPECT_EQ(history[0]["mb_account_totalamount"], 30);
    EXPECT_EQ(history[0]["mb_account_balancecredit"], 530);
    EXPECT_EQ(history[0]["mb_account_balancebonus"], 40);
    // The machine is taken as soon as it is sold, before any report from its controller.
    EXPECT_EQ(machine(demo, "ARI002")["status"], 2);
}

TEST_F(MachinesTest, BonusPaysWhatCreditCannot) {
    const auto kanya =
        api("memberlogin", {{"fb_id", setting("facebook.id")}, {"fb_token", "t"}, {"type", "2"}});
    // This member comes from a direct memberlogin call, so the id and token are taken out of the
    // answer by hand; the id arrives as a number but is sent as text.
    const SignedIn fb{std::to_string(kanya["ResultValues"][0]["member_id"].get<int64_t>()),
                      kanya["ResultValues"][0]["member_token"]};
    // 100 credit, 10 bonus: 60 + 40 leaves 0 credit and 10 bonus; 20 more is 10 short.
    ASSERT_EQ(start(fb, machine(fb, "SKV002"))["Status"], "success");
    ASSERT_EQ(start(fb, machine(fb, "ARI001"))["Status"], "success");
    EXPECT_EQ(memberInfo(fb)["wallet"]["credit"], 0);
    EXPECT_EQ(memberInfo(fb)["wallet"]["bonus"], 10);
    const json refused = start(fb, machine(fb, "ARI005"));
    EXPECT_EQ(refused["Status"], "fail");
    EXPECT_EQ(refused["Message"], "Your balance is not enough. Please top up first.");
    // A refusal takes nothing, not even the 10 that was there, and leaves the machine available.
    EXPECT_EQ(memberInfo(fb)["wallet"]["bonus"], 10);
    EXPECT_EQ(machine(fb, "ARI005")["status"], 1);
}

TEST_F(MachinesTest, BusyOfflineAndUnknownMachinesAreRefusedWithoutCharging) {
    const auto demo = signIn("demo", "demo1234");
    struct Case {
        std::string assetId;
        const char* message;
    };
    // The first two ids belong to seeded machines that are busy and offline; the last belongs to
    // none.
    const Case cases[] = {
        {std::to_string(machine(demo, "ARI004")["asset_id"].get<int64_t>()),
         "This machine is in use. Please choose another one."},
        {std::to_string(machine(demo, "SKV004")["asset_id"].get<int64_t>()),
         "This machine is out of service right now."},
        {"424242", "This machine was not found."},
    };
    for (const Case& c : cases) {
        const json answer = memberApi(demo, "washstart", {{"asset_id", c.assetId}});
        EXPECT_EQ(answer["Status"], "fail");
        EXPECT_EQ(answer["Message"], c.message);
        // Without a transaction id a client has nothing to send to the machine as a paid start.
        EXPECT_FALSE(answer.contains("transactionid"));
    }
    // Read after all three refusals, so a charge by any one of them would show.
    EXPECT_EQ(memberInfo(demo)["wallet"]["credit"], 560);
}

TEST_F(MachinesTest, TwoStartsRacingForOneMachineStartItOnce) {
    const auto demo = signIn("demo", "demo1234");
    const auto somchai = signIn("somchai", "somchai1234");
    const std::string assetId = std::to_string(machine(demo, "ARI001")["asset_id"].get<int64_t>());
    std::vector<QNetworkReply*> replies;
    // The requests are sent without waiting for answers, so they are under way together. Demo
    // appears twice to cover a double tap as well as two members competing.
    for (const SignedIn* who : {&demo, &somchai, &demo}) {
        replies.push_back(
            send("POST", apiUrl("washstart"),
                 formBody({{"mem_id", who->id}, {"mem_token", who->token}, {"asset_id", assetId}}),
                 authHeaders()));
    }
    int started = 0;
    // The comparison counts as 1 for a success and 0 otherwise.
    for (QNetworkReply* reply : replies) started += finish(reply).asJson()["Status"] == "success";
    EXPECT_EQ(started, 1);
    // Either member may win, so the spending of both is added up: demo winning gives 40 + 0,
    // somchai winning 0 + 40. A loser who was charged as well would push the sum above 40.
    const int64_t paid = (560 - memberInfo(demo)["wallet"]["credit"].get<int64_t>()) +
                         (120 - memberInfo(somchai)["wallet"]["credit"].get<int64_t>());
    EXPECT_EQ(paid, 40);
}

TEST_F(MachinesTest, AMachineIsFreeAgainWhenItsCycleHasRun) {
    const auto demo = signIn("demo", "demo1234");
    ASSERT_EQ(startConfirmed(demo, machine(demo, "ARI005"))["Status"], "success");  // 180 s demo cycle
    // One second before the end the machine is still busy; at exactly 180 seconds it is free and
    // can be sold again.
    clock.advance(179);
    EXPECT_EQ(machine(demo, "ARI005")["status"], 2);
    clock.advance(1);
    EXPECT_EQ(machine(demo, "ARI005")["status"], 1);
    EXPECT_EQ(start(demo, machine(demo, "ARI005"))["Status"], "success");
}

TEST_F(MachinesTest, WashListShowsTheMembersOwnMachinesUntilShortlyAfterTheirEnd) {
    const auto demo = signIn("demo", "demo1234");
    // An empty list is answered with "fail", not with a success holding no results.
    EXPECT_EQ(memberApi(demo, "washlist")["Status"], "fail");
    ASSERT_EQ(startConfirmed(demo, machine(demo, "ARI005"))["Status"], "success");
    const json list = memberApi(demo, "washlist")["ResultValues"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["asset_name"], "ARI005");
    // The list gives the user id as a number while SignedIn keeps it as text.
    EXPECT_EQ(list[0]["as_asset_userid"].get<int64_t>(), std::stoll(demo.id));
    EXPECT_EQ(list[0]["user_fullname"], "Ploy Srisuk");
    EXPECT_TRUE(list[0]["user_pict"].is_string());
    for (const char* field : {"device_brand", "device_queencode", "device_macaddress"})
        EXPECT_TRUE(list[0][field].is_string());
    // A finished machine stays listed for 600 seconds after its end: still there at 180 + 599 =
    // 779 seconds, gone at 780.
    clock.advance(180 + 599);
    EXPECT_EQ(memberApi(demo, "washlist")["Status"], "success");
    clock.advance(1);
    EXPECT_EQ(memberApi(demo, "washlist")["Status"], "fail");
}

TEST_F(MachinesTest, SomebodyElsesMachineIsNotOnMyList) {
    // The seeded busy machine ARI004 is somchai's, so he has a list without starting anything, and
    // demo must not see it.
    const auto somchai = signIn("somchai", "somchai1234");
    const json mine = memberApi(somchai, "washlist")["ResultValues"];
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]["asset_name"], "ARI004");
    EXPECT_EQ(memberApi(signIn("demo", "demo1234"), "washlist")["Status"], "fail");
}

TEST_F(MachinesTest, NearbyListGivesTheClosestMachinesFirst) {
    const auto demo = signIn("demo", "demo1234");
    const json nearBangNa =
        memberApi(demo, "nearbylist", {{"lat", "13.6680"}, {"long", "100.6046"}, {"recordnumber", "12"}});
    ASSERT_EQ(nearBangNa["Status"], "success");
    EXPECT_EQ(nearBangNa["ResultValues"].size(), 12u);
    EXPECT_EQ(nearBangNa["ResultValues"][0]["location"], "Frothly Bang Na");
    const json three =
        memberApi(demo, "nearbylist", {{"lat", "13.7796"}, {"long", "100.5446"}, {"recordnumber", "3"}});
    EXPECT_EQ(three["ResultValues"].size(), 3u);
    // The last of the three is checked: sorted by distance, even the farthest record returned
    // belongs to the nearest branch.
    EXPECT_EQ(three["ResultValues"][2]["location"], "Frothly Ari");
    // Without a position the request still succeeds and fills the asked number of records.
    const json nowhere = memberApi(demo, "nearbylist", {{"recordnumber", "12"}});
    EXPECT_EQ(nowhere["Status"], "success");
    EXPECT_EQ(nowhere["ResultValues"].size(), 12u);
    EXPECT_TRUE(nowhere["ResultValues"][0]["starttime"].is_number());
}

TEST_F(MachinesTest, BookmarkListHoldsTheMachinesOfBookmarkedBranches) {
    const auto demo = signIn("demo", "demo1234");
    EXPECT_EQ(memberApi(demo, "bookmarklist")["Status"], "fail");
    ASSERT_EQ(memberApi(demo, "bookmark", {{"branch_id", "2"}})["Status"], "success");
    const json list = memberApi(demo, "bookmarklist")["ResultValues"];
    ASSERT_EQ(list.size(), 5u);
    for (const json& m : list) EXPECT_EQ(m["location"], "Frothly Sukhumvit 39");
}

TEST_F(MachinesTest, MachineWhoseControllerDoesNotAnswerIsRefusedWithoutCharging) {
    const auto demo = signIn("demo", "demo1234");
    const json washer = machine(demo, "ARI001");
    const int64_t assetId = washer["asset_id"];
    // Each fault is cleared before the next is set, so each refusal is caused by one fault alone.
    for (auto fault : {sim::machines::Fault::Offline, sim::machines::Fault::NoPingAnswer}) {
        world->machines().setFault(assetId, fault, true);
        const json answer = start(demo, washer);
        EXPECT_EQ(answer["Status"], "fail") << sim::machines::faultName(fault);
        EXPECT_EQ(answer["Message"],
                  "This machine is not responding right now. Nothing was charged; please try again later or "
                  "choose another one.");
        world->machines().setFault(assetId, fault, false);
    }
    EXPECT_EQ(memberInfo(demo)["wallet"]["credit"], 560);
    // The language is kept for the member: the start below sends none, yet its refusal comes back
    // in Thai.
    EXPECT_EQ(memberApi(demo, "inputlanguage", {{"lang", "th"}})["Status"], "success");
    world->machines().setFault(assetId, sim::machines::Fault::Offline, true);
    EXPECT_EQ(start(demo, washer)["Message"],
              "เครื่องนี้ไม่ตอบสนองในขณะนี้ ระบบยังไม่ได้ตัดเงิน กรุณาลองใหม่ภายหลังหรือเลือกเครื่องอื่น");
}

TEST_F(MachinesTest, StartNoControllerConfirmsIsRefundedOnceAfter120Seconds) {
    const auto demo = signIn("demo", "demo1234");
    const json washer = machine(demo, "ARI002");  // 30, taken from credit
    ASSERT_EQ(start(demo, washer)["Status"], "success");
    // While the sale waits for confirmation the machine is in use for everyone, its own buyer
    // included.
    EXPECT_EQ(start(demo, washer)["Message"], "This machine is in use. Please choose another one.");
    // The last second before the deadline: the money is still held and the machine still busy. At
    // 120 both are given back.
    clock.advance(119);
    EXPECT_EQ(memberInfo(demo)["wallet"]["credit"], 530);
    EXPECT_EQ(machine(demo, "ARI002")["status"], 2);
    clock.advance(1);
    EXPECT_EQ(memberInfo(demo)["wallet"]["credit"], 560);
    EXPECT_EQ(memberInfo(demo)["wallet"]["bonus"], 40);
    EXPECT_EQ(machine(demo, "ARI002")["status"], 1);
    // A refunded start leaves the list at once, without the 600 seconds that a finished cycle
    // gets.
    EXPECT_EQ(memberApi(demo, "washlist")["Status"], "fail");
    clock.advance(600);
    EXPECT_EQ(memberInfo(demo)["wallet"]["credit"], 560);  // once

    const json history = memberApi(demo, "accountlist", {{"mem_type", "1"}})["ResultValues"];
    // The refund is an entry of its own above the debit, which stays in the history. The entry
    // below those two is no refund, so the money came back once.
    EXPECT_EQ(history[0]["mb_account_type"], 3);
    EXPECT_EQ(history[0]["mb_account_detail"], "Refund: ARI002 did not start");
    EXPECT_EQ(history[0]["mb_account_totalamount"], 30);
    EXPECT_EQ(history[0]["mb_account_balancecredit"], 560);
    EXPECT_EQ(history[1]["mb_account_type"], 2);
    EXPECT_EQ(history[1]["mb_account_totalamount"], 30);
    EXPECT_NE(history[2]["mb_account_type"], 3);
}

TEST_F(MachinesTest, StartTheControllerConfirmsIsKeptAndTheListsFollowTheMachine) {
    const auto demo = signIn("demo", "demo1234");
    const json washer = machine(demo, "ARI001");
    const json sold = start(demo, washer);
    ASSERT_EQ(sold["Status"], "success");
    // The channel name is brand, queencode and MAC address joined by dots, in that order.
    const std::string channel = washer["device_brand"].get<std::string>() + "." +
                                washer["device_queencode"].get<std::string>() + "." +
                                washer["device_macaddress"].get<std::string>();
    // The sale alone does not run the machine. This message does, and it carries the transaction
    // id that the controller's report must name.
    world->realtime().publish(channel,
                              {{"cmd", "start_machine"},
                               {"value",
                                {{"device_mac", washer["device_macaddress"]},
                                 {"transaction_id", sold["transactionid"]},
                                 {"period", 2400}}}},
                              "app-test");
    // Six seconds in quarter steps, so that the controller can pass through its stages one after
    // another.
    for (int i = 0; i < 24; ++i) clock.advance(0.25);  // ready, door, lock, power, running
    // Reads the state of the use straight from the database, since the API answers used here do
    // not tell a confirmed sale from a waiting one.
    const auto settled = [&] {
        return world->backend()
            .database()
            .scalar("SELECT 1 FROM uses WHERE id = ? AND state = 'settled'",
                    {sold["transactionid"].get<int64_t>()})
            .has_value();
    };
    // The confirmation may arrive a little after the clock has moved, so it is polled for. Going
    // on before it could let the refund deadline pass first.
    ASSERT_TRUE(eventually(settled));
    // Well past the 120 second deadline: credit stays at 560 - 40 = 520 and the newest entry is
    // still the debit.
    clock.advance(300);
    EXPECT_EQ(memberInfo(demo)["wallet"]["credit"], 520);
    EXPECT_EQ(memberApi(demo, "washlist")["ResultValues"][0]["asset_id"], washer["asset_id"]);
    EXPECT_EQ(memberApi(demo, "accountlist", {{"mem_type", "1"}})["ResultValues"][0]["mb_account_type"], 2);

    // 6 + 300 + 2200 = 2506 seconds since the start message, more than the 2400 of the cycle plus
    // the start-up.
    for (int i = 0; i < 2200; ++i) clock.advance(1);  // to the end of the cycle
    ASSERT_TRUE(eventually([&] { return machine(demo, "ARI001")["status"] == 1; }));
}

TEST_F(MachinesTest, ReportsNameASoldTransactionOfTheirMachineAndAKnownEvent) {
    const auto demo = signIn("demo", "demo1234");
    const json washer = machine(demo, "ARI001"), other = machine(demo, "ARI002");
    const json sold = start(demo, washer);
    ASSERT_EQ(sold["Status"], "success");
    // The transaction is real but was sold on another machine, so the pair of ids must match.
    EXPECT_EQ(report(other, sold["transactionid"], "running", now() + 60)["Message"],
              "No such transaction on this machine.");
    EXPECT_EQ(report(washer, 424242, "running", now() + 60)["Status"], "fail");
    EXPECT_EQ(report(washer, sold["transactionid"], "exploded", now())["Status"], "fail");
    // Sent without the authorisation headers, so it is turned away by HTTP status, not by a "fail"
    // answer.
    EXPECT_EQ(http("POST", apiUrl("machinereport"), formBody({{"asset_id", "1"}})).status, 401);
    // None of the refused reports confirmed the sale, so its refund falls due now.
    clock.advance(120);
    // Too late: the start was refunded and stays so.
    EXPECT_EQ(report(washer, sold["transactionid"], "running", now() + 60)["Status"], "fail");
    EXPECT_EQ(memberInfo(demo)["wallet"]["credit"], 560);
}
