// The messages page under every back-end fault of its list and of a message's read notice: what
// a member sees, that the app lives on with touches free, and that the page shows its data again
// once the fault is cleared.
#include "demo_member.h"
#include "faulted_app.h"
#include "member_road.h"

using nlohmann::json;

TEST(MessageFaultsScenario, MessagesKeepTheRowsShownBeforeWhenTheListCannotBeRead) {
    FaultedApp app;
    app.signIn("demo", "demo1234");
    auto openMessages = [&](int64_t waitMs) {
        ASSERT_TRUE(app.ok({{"cmd", "tap"}, {"name", "menu"}}));
        ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", 1000}}));
        ASSERT_TRUE(app.ok({{"cmd", "tap"}, {"name", "menu-message"}}));
        ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", waitMs}}));
    };
    openMessages(3000);
    const json rows = app.send({{"cmd", "texts"}})["texts"];
    ASSERT_GT(rows.size(), 7u) << rows.dump();  // the bar and the seven messages
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        app.setFault("messagelist", fault.name);
        openMessages(fault.waitMs);
        ASSERT_TRUE(app.alive());
        app.expectNetworkAlertIf(fault.network);
        EXPECT_FALSE(app.showsText(kSorry));
        EXPECT_FALSE(app.activityOn());
        // A success whose records are not a list may replace the rows; it only must not crash.
        if (!fault.is("wrong-types")) {
            EXPECT_EQ(app.send({{"cmd", "texts"}})["texts"], rows);
        }
        app.clearFault("messagelist");
        openMessages(3000);
        EXPECT_EQ(app.send({{"cmd", "texts"}})["texts"], rows);
    }
}

namespace {

// Whether the messages page shows the message of that text with the unread icon.
bool shownUnread(FaultedApp& app, const std::string& text) {
    const json tree = app.send({{"cmd", "tree"}})["tree"];
    const json* row = scenario::findNode(tree, [&](const json& n) {
        if (!n.contains("children")) return false;
        bool icon = false;
        for (const auto& child : n["children"])
            icon |= child.value("file", "").starts_with("assets/icon-news-");
        return icon && scenario::findNode(n, [&](const json& t) { return t.value("text", "") == text; });
    });
    if (!row) return false;
    for (const auto& child : (*row)["children"])
        if (child.value("file", "") == "assets/icon-news-unread3.png") return true;
    return false;
}

}  // namespace

TEST(MessageFaultsScenario, MessageWhoseReadNoticeIsLostShowsUnreadAgain) {
    constexpr const char* kMessage = "เคล็ดลับหน้าฝน: อบผ้าทันทีหลังซักเสร็จ เสื้อผ้าจะหอมสดชื่นไม่อับชื้น";
    FaultedApp app;
    int row = 0;
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        // A new member per row, to whom every message is new.
        const std::string username = "reader" + std::to_string(++row);
        const json registered = road::backendCall(app.driven(), "memberregister",
                                                  {{"username", username},
                                                   {"email", username + "@example.test"},
                                                   {"password", "reader1234"},
                                                   {"lang", "th"}});
        ASSERT_EQ(registered.value("Status", ""), "success") << registered.dump();
        app.signIn(username, "reader1234");
        app.openMenuItem("message");
        ASSERT_TRUE(shownUnread(app, kMessage)) << app.send({{"cmd", "texts"}}).dump();
        // The frame's alert, when no answer came, opens over the message.
        auto readAndGoBack = [&](const BackendFault* fault) {
            ASSERT_TRUE(app.tapText(kMessage));
            ASSERT_TRUE(app.waitForScene("message_detail"));
            ASSERT_TRUE(app.advance(fault ? fault->waitMs : 1000));
            app.expectNetworkAlertIf(fault && fault->network);
            EXPECT_FALSE(app.activityOn());
            ASSERT_TRUE(app.tap("back"));
            ASSERT_TRUE(app.waitForScene("homepage"));
            ASSERT_TRUE(app.advance(1000));
        };
        app.setFault("readmessage", fault.name);
        readAndGoBack(&fault);
        ASSERT_TRUE(app.alive());
        EXPECT_FALSE(app.showsText(kSorry));
        // The back-end that took the notice before spoiling its answer has it.
        EXPECT_EQ(shownUnread(app, kMessage), !fault.served);
        app.clearFault("readmessage");
        readAndGoBack(nullptr);
        EXPECT_FALSE(shownUnread(app, kMessage));
        EXPECT_TRUE(app.showsText(kMessage));
        app.openMenuItem("logout");
    }
}
