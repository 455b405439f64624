// The member's own pages under every back-end fault: the password change and the profile photo.
// What a member sees, that the app lives on with touches free, and that the same step works
// once the fault is cleared.
#include <QDir>
#include <QFileInfo>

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
                // The change went through and closed the session: the retry's token is refused,
                // the app signs out with one alert, and signing in again takes the new password.
                app.expectAlerts({{kSorry, kSessionEnded}});
                EXPECT_FALSE(app.activityOn());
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

namespace {

constexpr const char* kIncomplete = "ทำรายการไม่สำเร็จ กรุณาลองใหม่อีกครั้ง";

// A photo taken on the profile page and confirmed: the home screen comes back and uploads it.
void takeAndConfirmPhoto(FaultedApp& app) {
    ASSERT_TRUE(app.tap("avatar"));
    ASSERT_TRUE(app.ok({{"cmd", "answer"}, {"button", 1}}));  // the camera
    ASSERT_TRUE(app.advance(200));
    const QString picture = QFileInfo(FROTHLY_BIN).dir().filePath("resources/assets/avatar-sample.jpg");
    ASSERT_TRUE(app.ok({{"cmd", "photo"}, {"path", picture.toStdString()}}));
    ASSERT_TRUE(app.waitForScene("confirmPhoto"));
    ASSERT_TRUE(app.advance(1000));
    ASSERT_TRUE(app.tap("confirm"));
    ASSERT_TRUE(app.waitForScene("homepage"));
}

std::string avatarFile(FaultedApp& app) {
    return app.send({{"cmd", "state"}, {"field", "avatar"}}).value("value", "");
}

}  // namespace

TEST(MemberFaultsScenario, ProfilePhotoThatCannotBeStoredKeepsTheOldAvatar) {
    FaultedApp app;
    app.signIn("demo", "demo1234");
    app.openMenuItem("profile");
    // The upload, attaching the picture to the member, and reading the member again.
    for (const char* endpoint : {"uploadfile", "updateprofile", "getmemberinfo"}) {
        const bool upload = std::string(endpoint) == "uploadfile";
        for (const BackendFault& fault : backendFaults()) {
            SCOPED_TRACE(std::string(endpoint) + " " + fault.name);
            const std::string before = avatarFile(app);
            app.setFault(endpoint, fault.name);
            takeAndConfirmPhoto(app);
            // The upload waits 300 s for an answer.
            ASSERT_TRUE(app.advance(upload && fault.is("hang") ? 301000 : fault.waitMs));
            ASSERT_TRUE(app.alive());
            if (fault.is("wrong-types")) {
                // A success with its records retyped: the picture's name or the member's record
                // is lost on the way; attaching the picture reads only its status.
                app.expectAlerts({});
                EXPECT_EQ(avatarFile(app) != before, std::string(endpoint) == "updateprofile");
                app.clearFault(endpoint);
                continue;
            }
            if (upload && (fault.is("status-500") || fault.is("status-504"))) {
                // The upload reads the failure body the server sent.
                app.expectAlerts(
                    {{"fail 1", fault.is("status-500") ? "Internal server error" : "Gateway time-out"}});
            } else if (upload) {
                app.expectAlerts({{"เกิดข้อผิดพลาด", kIncomplete}});
            } else {
                app.expectNetworkAlertIf(fault.network);
            }
            EXPECT_FALSE(app.activityOn());
            EXPECT_EQ(avatarFile(app), before);
            app.clearFault(endpoint);
            takeAndConfirmPhoto(app);
            ASSERT_TRUE(app.advance(3000));
            EXPECT_TRUE(app.alerts().empty()) << app.alerts().dump();
            EXPECT_NE(avatarFile(app), before);
        }
    }
}
