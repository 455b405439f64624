// The profile page and its photo: what the page shows, the photo choice with the picker and its
// files, the confirmation's back and confirm, and the reload that replaces the avatar.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "class/profile.h"
#include "engine/image.h"
#include "engine/text.h"
#include "home_fixture.h"
#include "ui_fixture.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Opens the profile page from the home menu and follows a new photo through its steps: the alert,
// the picker, the confirmation scene, the upload, the profile update and the member reload.
// choose() and photo() carry out the first steps and move the clock on, so the next alert, picker
// or scene is there when they return. Files in the cache and documents folders are checked along
// the way, since each step may replace or delete one. Photo and avatar names come from the wall
// clock, which openProfile() sets.
class ProfileTest : public HomeFixture {
protected:
    static nlohmann::json profileMember() {
        auto m = memberRecord();
        m["mem_code"] = "F0007";
        m["user_type"] = "member";
        return m;
    }
    void openProfile(const nlohmann::json& member = profileMember(), const std::string& lang = "th") {
        openHome(member, lang);
        // Names made from this time begin with 17000000, its first eight digits. The tests compare
        // just that prefix, which holds for the next 99 seconds, so they may advance the clock
        // without breaking the match.
        runtime->clock().setWallSeconds(1'700'000'000);
        toggleMenu();
        ASSERT_TRUE(chooseItem("profile"));
        runtime->advance(kSlideMs);
    }
    std::shared_ptr<Profile> page() const {
        // Null when the arranger's page is missing or of another type; callers use the result
        // unchecked, so open the profile first.
        return std::dynamic_pointer_cast<Profile>(arranger()->page("profile"));
    }
    fs::path cache(const std::string& name) const { return dir / "cache" / name; }
    fs::path documents(const std::string& name) const { return dir / "documents" / name; }
    static std::string picture() { return builtResources() + "/assets/avatar-sample.jpg"; }
    // Taps the avatar and picks the alert's button 1 (camera) or 2 (library); the picker opens
    // 100 ms later.
    void choose(int button) {
        ASSERT_TRUE(tap("avatar"));
        ASSERT_EQ(alerts().size(), 1u);
        ASSERT_TRUE(answerAlert(button));
        runtime->advance(120);
    }
    nlohmann::json photo(const nlohmann::json& fields) {
        auto command = fields;
        command["cmd"] = "photo";
        // The reply is kept before the clock moves, so it tells whether a picker was open, while
        // scene() afterwards already gives the scene that followed.
        auto answer = drive(command);
        runtime->advance(kSceneChangeMs);
        return answer;
    }
    std::vector<engine::FakeHttpClient::Sent> uploads() const {
        std::vector<engine::FakeHttpClient::Sent> found;
        for (const auto& sent : http->sent())
            if (sent.request.url == url("uploadfile")) found.push_back(sent);
        return found;
    }
    std::string rowValue(const std::string& title) const {
        auto text = findOf<engine::Text>(
            runtime->stage().root(), [&](const engine::Text& t) { return t.testName() == "row-" + title; });
        // Tells a row that is missing altogether from one that is there with empty text.
        return text ? text->text() : "<none>";
    }
};

TEST_F(ProfileTest, ShowsTheMemberWithDashesForAbsentValuesAndTheLanguageCode) {
    for (const char* lang : {"th", "en"}) {
        SCOPED_TRACE(lang);
        openProfile(profileMember(), lang);
        EXPECT_EQ(currentPage(), "profile");
        EXPECT_TRUE(shows("Ploy Chaiyo"));
        EXPECT_TRUE(shows("ID F0007"));
        EXPECT_TRUE(shows("560"));
        EXPECT_TRUE(shows("40"));
        EXPECT_TRUE(shows("120"));
        EXPECT_EQ(rowValue("user_type"), dict("member"));
        EXPECT_EQ(rowValue("email"), "-");
        EXPECT_EQ(rowValue("user_language"), lang);
        // No `pict`: the placeholder in the avatar.
        auto avatar = findOf<engine::Image>(runtime->stage().root(), [](const engine::Image& i) {
            return i.file() == "assets/avatar-sample.jpg" && i.effectivelyVisible();
        });
        EXPECT_TRUE(avatar);
        // Ends the running app, so that the next round can open it afresh in the other language.
        stop();
    }
}

TEST_F(ProfileTest, TheChoiceOpensThePickerAndAMissingPictureWarns) {
    openProfile();
    ASSERT_TRUE(tap("avatar"));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, "Add Photo");
    EXPECT_EQ(alerts()[0].buttons, (std::vector<std::string>{dict("take_from_camera"),
                                                             dict("choose_from_library"), dict("cancel")}));
    // Button 3 is cancel, so no picker may open even after the 100 ms delay has passed.
    answerAlert(3);
    runtime->advance(120);
    EXPECT_FALSE(runtime->natives().photoPicker());

    choose(2);
    auto open = runtime->natives().photoPicker();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->source, engine::PhotoSource::Library);
    // The picker is given a path in the cache under the page's current photo name, so the page
    // knows where the picture will be.
    EXPECT_EQ(fs::path(open->path), cache(page()->photoName()));
    EXPECT_TRUE(page()->photoName().starts_with("photo-17000000"));
    auto answer = photo({{"cancel", true}});
    EXPECT_EQ(answer["ok"], true);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, dict("please_take_photo"));
    EXPECT_EQ(scene(), "homepage");
    EXPECT_EQ(photo({{"cancel", true}})["ok"], false);  // no picker open any more
}

TEST_F(ProfileTest, ASecondChoiceDeletesTheFirstPhotoAndBackUploadsNothing) {
    openProfile();
    choose(1);
    std::string first = page()->photoName();
    photo({{"path", picture()}});
    ASSERT_EQ(scene(), "confirmPhoto");
    EXPECT_TRUE(fs::exists(cache(first)));
    ASSERT_TRUE(tap("< " + dict("back")));
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "homepage");
    EXPECT_TRUE(uploads().empty());

    // Without this second the new photo would get the same name as the first, and the two checks
    // below could not tell them apart.
    runtime->advance(1000);  // the next second names the next photo
    choose(1);
    // Going back leaves the first file in place; it is deleted when the next choice is made.
    EXPECT_FALSE(fs::exists(cache(first)));
    EXPECT_NE(page()->photoName(), first);
}

TEST_F(ProfileTest, AConfirmedPhotoIsUploadedAndReplacesTheAvatar) {
    openProfile();
    // A real file is put in the old avatar's place so that its deletion can be seen at the end;
    // the braces close the stream and so write the file out before the test goes on.
    fs::path oldAvatar = documents(myapp.avatar);
    { std::ofstream(oldAvatar) << "old"; }
    choose(1);
    std::string photoName = page()->photoName();
    photo({{"path", picture()}});
    ASSERT_EQ(scene(), "confirmPhoto");
    runtime->advance(1200);  // the second of the re-save is a new one

    // The answers form a chain: the upload returns the file name member7.jpg, updateprofile has to
    // send that name on, and the reloaded member then carries it in `pict`.
    answer("uploadfile", success(nlohmann::json::array({{{"imagefile", "member7.jpg"}}})));
    answer("updateprofile", success(nlohmann::json::array()));
    auto updated = profileMember();
    updated["pict"] = "https://pro.example/media/member7.jpg";
    answerMembersWith(updated);
    ASSERT_TRUE(tap("confirm"));
    // The map leads from the picker's name to that of the re-saved file, which is the one
    // uploaded. Had both been made within the same second, the names would be equal and the next
    // check would fail.
    std::string saved = myapp.photoFiles[photoName];
    EXPECT_NE(saved, photoName);
    EXPECT_FALSE(fs::exists(cache(photoName)));  // the picker's file made way for the re-save
    EXPECT_TRUE(fs::exists(cache(saved)));
    EXPECT_TRUE(runtime->natives().activityIndicator());
    runtime->advance(1000 + kSceneChangeMs);
    EXPECT_EQ(scene(), "homepage");
    runtime->advance(100);

    auto sentUploads = uploads();
    ASSERT_EQ(sentUploads.size(), 1u);
    ASSERT_EQ(sentUploads[0].parts.size(), 1u);
    EXPECT_EQ(sentUploads[0].parts[0].fileName, saved);
    EXPECT_FALSE(sentUploads[0].parts[0].bytes.empty());
    auto update = sentTo("updateprofile");
    ASSERT_EQ(update.size(), 1u);
    EXPECT_EQ(update[0]["imagefile"], "member7.jpg");
    EXPECT_EQ(update[0]["mem_id"], "7");
    EXPECT_EQ(myapp.MemberInfo["pict"], updated["pict"]);
    EXPECT_TRUE(myapp.avatar.starts_with("avatar-17000000"));
    // The new avatar name goes into the store as well as the app's state, and the two must agree.
    EXPECT_EQ(db().GET_DATA("avatar"), myapp.avatar);
    EXPECT_FALSE(fs::exists(oldAvatar));
    // The flag stays set after the reload until the menu is next opened, which clears it.
    EXPECT_TRUE(myapp.reloadHome);
    toggleMenu();
    EXPECT_FALSE(myapp.reloadHome);  // the header was rebuilt as the menu opened
}

}  // namespace

}  // namespace app
