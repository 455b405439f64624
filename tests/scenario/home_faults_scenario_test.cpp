// The home screen's pages under every back-end fault: what a member sees, that the app lives on
// with touches free, and that the page shows its data again once the fault is cleared.
#include "faulted_app.h"

using nlohmann::json;

namespace {

void reloadDashboard(FaultedApp& app, int64_t waitMs) {
    ASSERT_TRUE(app.ok({{"cmd", "event"}, {"name", "resume"}}));
    ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", waitMs}}));
}

}  // namespace

TEST(HomeFaultsScenario, DashboardShowsTheBannerPageWhenTheMachinesInUseCannotBeRead) {
    FaultedApp app;
    app.signIn("somchai", "somchai1234");  // using ARI004: a face, no banner page
    ASSERT_FALSE(app.showsNamed("banner-page"));
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        app.setFault("washlist", fault.name);
        reloadDashboard(app, fault.waitMs);
        ASSERT_TRUE(app.alive());
        app.expectNetworkAlertIf(fault.network);
        EXPECT_FALSE(app.showsText(kSorry));
        EXPECT_FALSE(app.activityOn());
        EXPECT_EQ(app.scene(), "homepage");
        // A success answer whose records are of the wrong type is a success without records.
        EXPECT_EQ(app.showsNamed("banner-page"), std::string(fault.name) != "wrong-types");
        app.clearFault("washlist");
        reloadDashboard(app, 3000);
        EXPECT_FALSE(app.showsNamed("banner-page")) << app.console();
    }
}
