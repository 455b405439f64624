// The branch finder under every back-end fault of its list and of its two ways to bookmark: what
// a member sees, that the app lives on with touches free, and that the same step works once the
// fault is cleared.
#include <functional>
#include <utility>

#include "demo_member.h"
#include "faulted_app.h"

TEST(BranchFinderFaultsScenario, ShowsNoBranchesWhenTheListCannotBeRead) {
    FaultedApp app;
    app.signIn("demo", "demo1234");
    auto openBranches = [&](int64_t waitMs) {
        ASSERT_TRUE(app.ok({{"cmd", "tap"}, {"name", "tile-add"}}));
        ASSERT_TRUE(app.ok({{"cmd", "waitFor"}, {"scene", "branchList"}, {"timeout_ms", 2000}}));
        ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", waitMs}}));
    };
    auto goHome = [&] {
        ASSERT_TRUE(app.ok({{"cmd", "tap"}, {"name", "back"}}));
        ASSERT_TRUE(app.ok({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 2000}}));
        ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", 3000}}));
    };
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        app.setFault("branchlist", fault.name);
        openBranches(fault.waitMs);
        ASSERT_TRUE(app.alive());
        app.expectNetworkAlertIf(fault.network);
        EXPECT_FALSE(app.showsText(kSorry));
        EXPECT_FALSE(app.activityOn());
        EXPECT_FALSE(app.showsText("Frothly Ari"));
        goHome();
        app.clearFault("branchlist");
        openBranches(3000);
        EXPECT_TRUE(app.showsText("Frothly Ari")) << app.send({{"cmd", "texts"}}).dump();
        goHome();
    }
}

TEST(BranchFinderFaultsScenario, KeepsItsTicksWhenABookmarkCannotBeSaved) {
    FaultedApp app;
    app.signIn("demo", "demo1234");
    constexpr const char* kTicked = "Frothly Ari";
    // The two ways to bookmark: the ticked branches confirmed, or a machine's code scanned.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"bookmark", [&] { ASSERT_TRUE(app.tap("confirm")); }},
        {"bookmarkbyqrcode",
         [&] {
             ASSERT_TRUE(app.tap("qrscan"));
             ASSERT_TRUE(app.ok({{"cmd", "scan"}, {"text", "FROTHLY-BNA001"}}));
         }},
    };
    for (const auto& [endpoint, bookmark] : ways) {
        for (const BackendFault& fault : backendFaults()) {
            SCOPED_TRACE(std::string(endpoint) + " " + fault.name);
            ASSERT_TRUE(app.tap("tile-add"));
            ASSERT_TRUE(app.waitForScene("branchList"));
            ASSERT_TRUE(app.waitForText(kTicked));
            ASSERT_TRUE(app.tap(scenario::tickOf(app.driven(), kTicked)));
            ASSERT_TRUE(app.advance(100));
            app.setFault(endpoint, fault.name);
            bookmark();
            ASSERT_TRUE(app.advance(fault.waitMs));
            if (fault.is("wrong-types")) {
                // Its status came as it was: a success, which leads home.
                EXPECT_TRUE(app.waitForScene("homepage"));
            } else {
                app.expectQuietFailure(fault);
                EXPECT_EQ(app.scene(), "branchList");
                EXPECT_TRUE(scenario::isTicked(app.driven(), kTicked));
                app.clearFault(endpoint);
                bookmark();
                EXPECT_TRUE(app.waitForScene("homepage"));
            }
            app.clearFault(endpoint);
            ASSERT_TRUE(app.advance(3000));  // the reload, and the cover opening and closing
        }
    }
}
