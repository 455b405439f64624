// The member's own pages under every back-end fault: the password change and the profile photo.
// What a member sees, that the app lives on with touches free, and that the same step works
// once the fault is cleared.
#include "faulted_app.h"

using nlohmann::json;

namespace {

constexpr const char* kSuccess = "สำเร็จ";
constexpr const char* kChangedSignInAgain = "เปลี่ยนรหัสผ่านเรียบร้อยแล้ว กรุณาลงชื่อเข้าใช้อีกครั้งด้วยรหัสผ่านใหม่";

void typePasswords(FaultedApp& app, const std::string& current, const std::string& next) {
    app.typeInto("current_password", current);
    app.typeInto("new_password", next);
    app.typeInto("confirm_newpassword", next);
}

}  // namespace

TEST(MemberFaultsScenario, PasswordChangeThatCannotBeReadKeepsTheEntriesAndSaysNothingOfItsOwn) {
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        FaultedApp app;  // a world per row: a change the server made stays made
        app.signIn("demo", "demo1234");
        app.openMenuItem("password");
        typePasswords(app, "demo1234", "demo5678");
        app.setFault("changepassword", fault.name);
        ASSERT_TRUE(app.tap("save"));
        ASSERT_TRUE(app.advance(fault.waitMs));
        if (fault.is("wrong-types")) {
            // A success whose new token came as null is still a success.
            app.expectAlerts({{kSuccess, kChangedSignInAgain}});
        } else {
            app.expectQuietFailure(fault);
            EXPECT_EQ(app.scene(), "homepage");
            EXPECT_EQ(app.fieldText("current_password"), "demo1234");
            EXPECT_EQ(app.fieldText("confirm_newpassword"), "demo5678");
            app.clearFault("changepassword");
            ASSERT_TRUE(app.tap("save"));
            ASSERT_TRUE(app.advance(3000));
            if (fault.served) {
                // The change went through and closed the session: the retry is refused as the
                // first answer was, and signing out and in again takes the new password.
                app.expectAlerts({});
                EXPECT_FALSE(app.activityOn());
                EXPECT_EQ(app.scene(), "homepage");
                app.openMenuItem("logout");
                app.openLogin();
            } else {
                app.expectAlerts({{kSuccess, kChangedSignInAgain}});
            }
        }
        ASSERT_TRUE(app.waitForScene("login")) << app.scene();
        EXPECT_FALSE(app.activityOn());
        app.signInHere("demo", "demo5678");
    }
}
