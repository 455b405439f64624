// Settings files: the keys the app needs, and a clear error naming a missing or malformed one.
#include <gtest/gtest.h>

#include "settings.h"

namespace app {

namespace {
// A complete file that the bad cases below edit by searching for pieces of it, so changing its
// wording can break them. It leaves out the pubnub secret key on purpose of the default checked
// below.
const char* kValid = R"(; example
[app]
build_mode = dev
[backend]
url_pro = https://pro.example/apis/
url_dev = http://127.0.0.1:8080/apis/
auth_key = "KEY12300000000000000000000000000000000"
[support]
phone = 02-000-0000
[pubnub]
origin = 127.0.0.1:9000
publish_key = pub-c-test
subscribe_key = sub-c-test
[gateway]
token_host = http://127.0.0.1:9001
public_key_live = pkey_live
public_key_test = pkey_test
website = http://127.0.0.1:9001/
)";
}

TEST(Settings, ReadsSectionsAndKeys) {
    std::string error;
    auto s = parseSettings(kValid, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->buildMode, "dev");
    EXPECT_EQ(s->backendUrlDev, "http://127.0.0.1:8080/apis/");
    // The quotes around the value in the file are not part of the setting.
    EXPECT_EQ(s->backendAuthKey, "KEY12300000000000000000000000000000000");
    EXPECT_EQ(s->supportPhone, "02-000-0000");
    EXPECT_EQ(s->pubnubOrigin, "127.0.0.1:9000");
    // A key the file leaves out may be optional: this one reads as empty and raises no error.
    EXPECT_EQ(s->pubnubSecretKey, "");
}

TEST(Settings, BadFilesNameTheKeyOrLine) {
    struct Case {
        std::string text, mentions;
    };
    std::string valid = kValid;
    // Each replacement spoils one entry and keeps the rest valid. Searching for "dev\n" finds the
    // build mode, and replacing 3 characters keeps its line break; 25 is the length of the whole
    // url_pro value. The last three cases are an unclosed section, a key before any section and a
    // line without "=", reported by line number counted from 1.
    const Case cases[] = {
        {"[app]\nbuild_mode = pro\n", "backend.url_pro"},
        {std::string(valid).replace(valid.find("dev\n"), 3, "beta"), "app.build_mode"},
        {std::string(valid).replace(valid.find("https://pro.example/apis/"), 25, "ftp://x/"),
         "backend.url_pro"},
        {std::string(valid).replace(valid.find("KEY123"), 6, "KEY-12"), "backend.auth_key"},
        {std::string(valid).replace(valid.find("publish_key"), 11, "publish_kez"), "pubnub.publish_key"},
        {"[app\nbuild_mode = pro\n", "line 1"},
        {"build_mode = pro\n", "line 1"},
        {"[app]\njust words\n", "line 2"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseSettings(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(Settings, UnreadableFileIsAnError) {
    std::string error;
    // With no line or key to name, the message has to carry the path.
    EXPECT_FALSE(loadSettingsFile("/nonexistent/frothly.ini", error));
    EXPECT_NE(error.find("/nonexistent/frothly.ini"), std::string::npos);
}

}  // namespace app
