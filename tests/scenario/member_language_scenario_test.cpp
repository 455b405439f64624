// A member whose back-end language is English signs in on an app set to Thai: from then on the
// back-end's texts (the dashboard's announcements) come in Thai.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "member_road.h"

using namespace road;

TEST(MemberLanguageScenario, AMemberStoredInEnglishReadsTheAnnouncementsInTheAppsThai) {
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}})["ok"], true);
    const json registered = backendCall(
        app, "memberregister",
        {{"username", "malee"}, {"email", "malee@example.test"}, {"password", "malee1234"}, {"lang", "en"}});
    ASSERT_EQ(registered.value("Status", ""), "success") << registered.dump();

    ASSERT_NO_FATAL_FAILURE(signIn(app, "malee", "malee1234"));
    advance(app, 3000);                 // the first dashboard's cover opens by itself and closes after 2 s
    EXPECT_TRUE(shows(app, "ประกาศ"));  // the announcements' heading
    EXPECT_NE(shownStartingWith(app, "เคล็ดลับหน้าฝน"), "");
    EXPECT_EQ(shownStartingWith(app, "Rainy season tip"), "");
}
