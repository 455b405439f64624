// Steps of the top-up road for the fault tests: the refund policy accepted once, then a method
// and an amount chosen on the menu.
#pragma once
#include "faulted_app.h"

// Signed in as the demo member, with the refund policy of the first top-up menu accepted.
inline void signInAndAcceptThePolicy(FaultedApp& app) {
    app.signIn("demo", "demo1234");
    ASSERT_TRUE(app.tap("topup"));
    ASSERT_TRUE(app.waitForScene("mainTopup"));
    ASSERT_TRUE(app.advance(500));
    ASSERT_TRUE(app.tapText("ยืนยัน"));  // "Confirm"
    ASSERT_TRUE(app.tap("back"));
    ASSERT_TRUE(app.waitForScene("homepage"));
    ASSERT_TRUE(app.advance(1000));
}

// From the menu, a method and 100 baht lead to the method's screen.
inline void chooseAndConfirm(FaultedApp& app, int method, const std::string& scene) {
    ASSERT_TRUE(app.tap("method-" + std::to_string(method)));
    ASSERT_TRUE(app.tap("amount-100"));
    ASSERT_TRUE(app.tap("confirm"));
    ASSERT_TRUE(app.waitForScene(scene));
}
