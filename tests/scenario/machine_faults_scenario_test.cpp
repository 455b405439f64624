// The dashboard's ways to a machine under every back-end fault (the strip under the cover, a
// tapped tile, a scanned code, the payment of the preview and the member read after it) and the
// preview under the real-time service's faults. What a member sees, that the app lives on with
// touches free, and that the same step works once the fault is cleared.
#include <array>

#include "demo_member.h"
#include "faulted_app.h"

using nlohmann::json;

namespace {

constexpr const char* kTryAgain = "เกิดข้อผิดพลาด กรุณาลองใหม่อีกครั้ง";
constexpr const char* kPaySuccess = "ชำระเงินสำเร็จ";

// Signed in as the demo member, whose first dashboard has opened its cover and closed it again.
void signInAsDemo(FaultedApp& app) {
    app.signIn("demo", "demo1234");
    ASSERT_TRUE(app.advance(3000));
}

void scan(FaultedApp& app, const std::string& machine) {
    ASSERT_TRUE(app.tap("scan"));
    ASSERT_TRUE(app.ok({{"cmd", "scan"}, {"text", "FROTHLY-" + machine}}));
}

// Closes the `sorry` popup, which must tell the member to try again.
void closeTryAgain(FaultedApp& app) {
    EXPECT_TRUE(app.waitForText(kTryAgain)) << app.send({{"cmd", "texts"}}).dump();
    app.closeSorryPopup();
}

}  // namespace

TEST(MachineFaultsScenario, StripShowsNoTilesWhenTheNearbyMachinesCannotBeRead) {
    FaultedApp app;
    signInAsDemo(app);  // no bookmarks: the strip shows the nearby machines
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        app.setFault("nearbylist", fault.name);
        scenario::openCover(app.driven());
        ASSERT_TRUE(app.advance(fault.waitMs));
        app.expectQuietFailure(fault);
        EXPECT_TRUE(scenario::stripTiles(app.driven()).empty());
        scenario::closeCover(app.driven());
        app.clearFault("nearbylist");
        scenario::openCover(app.driven());
        ASSERT_TRUE(app.advance(2000));
        EXPECT_FALSE(scenario::stripTiles(app.driven()).empty());
        scenario::closeCover(app.driven());
    }
}

TEST(MachineFaultsScenario, StripFallsBackToTheNearbyMachinesWhenTheBookmarksCannotBeRead) {
    FaultedApp app;
    signInAsDemo(app);
    scenario::openCover(app.driven());
    ASSERT_TRUE(app.advance(2000));
    const auto nearby = scenario::stripTiles(app.driven());
    ASSERT_FALSE(nearby.empty());
    // A machine's code bookmarks Bang Na, whose two machines then make the strip.
    ASSERT_TRUE(app.tap("tile-add"));
    ASSERT_TRUE(app.waitForScene("branchList"));
    ASSERT_TRUE(app.advance(1000));
    ASSERT_TRUE(app.tap("qrscan"));
    ASSERT_TRUE(app.ok({{"cmd", "scan"}, {"text", "FROTHLY-BNA001"}}));
    ASSERT_TRUE(app.waitForScene("homepage"));
    ASSERT_TRUE(app.advance(1500));
    const std::vector<std::string> bookmarked = {"001", "002"};
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        app.setFault("bookmarklist", fault.name);
        scenario::openCover(app.driven());
        ASSERT_TRUE(app.advance(fault.waitMs));
        app.expectQuietFailure(fault);
        // A success whose list came as a record has no machine to show.
        if (fault.is("wrong-types")) EXPECT_TRUE(scenario::stripTiles(app.driven()).empty());
        else EXPECT_EQ(scenario::stripTiles(app.driven()), nearby);
        scenario::closeCover(app.driven());
        app.clearFault("bookmarklist");
        scenario::openCover(app.driven());
        ASSERT_TRUE(app.advance(2000));
        EXPECT_EQ(scenario::stripTiles(app.driven()), bookmarked);
        scenario::closeCover(app.driven());
    }
}

TEST(MachineFaultsScenario, TappedTileWhoseMachineCannotBeReadLeavesTheStripAsItWas) {
    FaultedApp app;
    signInAsDemo(app);
    scenario::openCover(app.driven());
    ASSERT_TRUE(app.advance(2000));
    const auto tiles = scenario::stripTiles(app.driven());
    ASSERT_FALSE(tiles.empty());
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        app.setFault("washdetail", fault.name);
        ASSERT_TRUE(app.tapText("003"));
        ASSERT_TRUE(app.advance(fault.waitMs));
        app.expectQuietFailure(fault);
        EXPECT_FALSE(app.showsText("No. 003"));
        EXPECT_EQ(scenario::stripTiles(app.driven()), tiles);
        app.clearFault("washdetail");
        ASSERT_TRUE(app.tapText("003"));
        EXPECT_TRUE(app.waitForText("No. 003"));
        ASSERT_TRUE(app.tap("preview-close"));
        ASSERT_TRUE(app.advance(3000));
    }
}

TEST(MachineFaultsScenario, ScannedCodeThatCannotBeLookedUpAsksToTryAgain) {
    FaultedApp app;
    signInAsDemo(app);
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        app.setFault("washdetail", fault.name);
        scan(app, "ARI001");
        ASSERT_TRUE(app.advance(fault.waitMs));
        ASSERT_TRUE(app.alive());
        app.expectNetworkAlertIf(fault.network);
        closeTryAgain(app);
        EXPECT_FALSE(app.activityOn());
        EXPECT_FALSE(app.showsText("No. 001"));
        ASSERT_TRUE(app.advance(1000));  // the popup's end lets touches reach tiles again
        EXPECT_EQ(app.send({{"cmd", "state"}, {"field", "popupShow"}})["value"], false);
        app.clearFault("washdetail");
        scan(app, "ARI001");
        EXPECT_TRUE(app.waitForText("No. 001"));
        ASSERT_TRUE(app.tap("preview-close"));
        ASSERT_TRUE(app.advance(3000));
    }
}

TEST(MachineFaultsScenario, PaymentThatCannotBeReadKeepsThePreviewOpenToPayAgain) {
    // A machine per row: each row ends with a paid start.
    struct Machine {
        const char* name;
        const char* payLabel;
    };
    constexpr std::array<Machine, 8> machines = {{{"ARI001", "ชำระเงิน 40 บาท"},
                                                  {"ARI002", "ชำระเงิน 30 บาท"},
                                                  {"ARI003", "ชำระเงิน 40 บาท"},
                                                  {"ARI005", "ชำระเงิน 20 บาท"},
                                                  {"SKV001", "ชำระเงิน 50 บาท"},
                                                  {"SKV002", "ชำระเงิน 60 บาท"},
                                                  {"SKV003", "ชำระเงิน 30 บาท"},
                                                  {"SKV005", "ชำระเงิน 20 บาท"}}};
    ASSERT_EQ(machines.size(), backendFaults().size());
    FaultedApp app;
    signInAsDemo(app);
    for (size_t row = 0; row < machines.size(); ++row) {
        const BackendFault& fault = backendFaults()[row];
        const Machine& machine = machines[row];
        SCOPED_TRACE(std::string(fault.name) + " " + machine.name);
        scan(app, machine.name);
        ASSERT_TRUE(app.waitForText(machine.payLabel)) << app.send({{"cmd", "texts"}}).dump();
        app.setFault("washstart", fault.name);
        ASSERT_TRUE(app.tap("preview-pay"));
        ASSERT_TRUE(app.advance(fault.waitMs));
        ASSERT_TRUE(app.alive());
        if (fault.is("wrong-types")) {
            // A success with its numbers as text is a success: the start goes out, and a
            // transaction id that no acknowledgement matches ends in the time-out.
            EXPECT_TRUE(app.waitForText(kPaySuccess));
            ASSERT_TRUE(app.tapText(kOk));
            ASSERT_TRUE(app.advance(50000));
            EXPECT_EQ(app.send({{"cmd", "state"}, {"field", "popupShow"}})["value"], false);
            EXPECT_FALSE(app.activityOn());
            app.clearFault("washstart");
            continue;
        }
        app.expectNetworkAlertIf(fault.network);
        closeTryAgain(app);
        EXPECT_FALSE(app.activityOn());
        EXPECT_TRUE(app.showsText(machine.payLabel));
        app.clearFault("washstart");
        if (fault.served) {
            // A start the back-end took holds its machine until the world gives the money back;
            // the member closes the card meanwhile and scans the machine again.
            ASSERT_TRUE(app.tap("preview-close"));
            ASSERT_TRUE(app.advance(121000));
            scan(app, machine.name);
            ASSERT_TRUE(app.waitForText(machine.payLabel)) << app.send({{"cmd", "texts"}}).dump();
        }
        ASSERT_TRUE(app.tap("preview-pay"));
        EXPECT_TRUE(app.waitForText(kPaySuccess)) << app.send({{"cmd", "texts"}}).dump();
        ASSERT_TRUE(app.tapText(kOk));
        ASSERT_TRUE(app.advance(5000));  // the machine's acknowledgement closes the card
        EXPECT_EQ(app.send({{"cmd", "state"}, {"field", "popupShow"}})["value"], false);
    }
}

TEST(MachineFaultsScenario, PaidStartWhoseMemberCannotBeReadGoesOnWithoutThePaySuccessPopup) {
    // ARI005, the 3-minute dryer at 20, starts on every row and has finished before the next.
    constexpr const char* kDryer = "ARI005";
    constexpr const char* kPay20 = "ชำระเงิน 20 บาท";
    constexpr int64_t kDryerDoneMs = 200000;
    FaultedApp app;
    signInAsDemo(app);
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        scan(app, kDryer);
        ASSERT_TRUE(app.waitForText(kPay20)) << app.send({{"cmd", "texts"}}).dump();
        app.setFault("getmemberinfo", fault.name);
        ASSERT_TRUE(app.tap("preview-pay"));
        // The start command goes out all the same: the acknowledgement closes the card 3 s after
        // it, and the dashboard's reload reads the member too.
        ASSERT_TRUE(app.advance(fault.waitMs + 5000));
        ASSERT_TRUE(app.alive());
        EXPECT_FALSE(app.showsText(kPaySuccess));
        if (fault.network) app.expectNetworkAlerts(2);
        else app.expectAlerts({});
        EXPECT_FALSE(app.activityOn());
        EXPECT_EQ(app.send({{"cmd", "state"}, {"field", "popupShow"}})["value"], false);
        app.clearFault("getmemberinfo");
        ASSERT_TRUE(app.advance(kDryerDoneMs));
        scan(app, kDryer);
        ASSERT_TRUE(app.waitForText(kPay20)) << app.send({{"cmd", "texts"}}).dump();
        ASSERT_TRUE(app.tap("preview-pay"));
        EXPECT_TRUE(app.waitForText(kPaySuccess)) << app.send({{"cmd", "texts"}}).dump();
        ASSERT_TRUE(app.tapText(kOk));
        ASSERT_TRUE(app.advance(kDryerDoneMs));
    }
}

TEST(MachineFaultsScenario, PreviewThatCannotHearItsMachineStaysOfflineUntilOpenedAgain) {
    // A machine per row: each row ends with a paid start.
    struct RealtimeFault {
        const char* name;
        const char* machine;
        const char* payLabel;
        bool heard;  // whether the machine's answer still reaches the open preview
    };
    const RealtimeFault faults[] = {{"subscribe status-403", "ARI001", "ชำระเงิน 40 บาท", false},
                                    {"restart", "ARI002", "ชำระเงิน 30 บาท", true}};
    FaultedApp app;
    signInAsDemo(app);
    for (const RealtimeFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        if (!fault.heard) {
            ASSERT_EQ(app.operatorCall("POST", "faults/realtime/subscribe/status-403"), 200);
        }
        scan(app, fault.machine);
        ASSERT_TRUE(app.waitForText("OFFLINE"));
        if (fault.heard) {
            // The ping is out and the preview's poll held when the service drops it.
            ASSERT_TRUE(app.advance(100));
            ASSERT_TRUE(app.showsText("OFFLINE"));  // not answered yet
            ASSERT_EQ(app.operatorCall("POST", "faults/realtime/restart"), 200);
        }
        ASSERT_TRUE(app.advance(5000));
        ASSERT_TRUE(app.alive());
        EXPECT_TRUE(app.alerts().empty());
        EXPECT_FALSE(app.activityOn());
        EXPECT_EQ(app.showsText(fault.payLabel), fault.heard);
        if (!fault.heard) {
            // Pay does nothing while the machine is not heard; the close link ends the card.
            ASSERT_TRUE(app.tap("preview-pay"));
            ASSERT_TRUE(app.advance(1000));
            EXPECT_TRUE(app.showsText("OFFLINE"));
            EXPECT_TRUE(app.alerts().empty());
            EXPECT_FALSE(app.activityOn());
            ASSERT_TRUE(app.tap("preview-close"));
            ASSERT_TRUE(app.advance(1000));
            EXPECT_EQ(app.send({{"cmd", "state"}, {"field", "popupShow"}})["value"], false);
            ASSERT_EQ(app.operatorCall("DELETE", "faults/realtime/subscribe"), 200);
            scan(app, fault.machine);
            ASSERT_TRUE(app.waitForText(fault.payLabel)) << app.send({{"cmd", "texts"}}).dump();
        }
        ASSERT_TRUE(app.tap("preview-pay"));
        EXPECT_TRUE(app.waitForText(kPaySuccess)) << app.send({{"cmd", "texts"}}).dump();
        ASSERT_TRUE(app.tapText(kOk));
        ASSERT_TRUE(app.advance(5000));  // the machine's acknowledgement closes the card
        EXPECT_EQ(app.send({{"cmd", "state"}, {"field", "popupShow"}})["value"], false);
    }
}
