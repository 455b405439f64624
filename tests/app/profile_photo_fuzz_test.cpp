// Mutated answers on the road of a new profile photo: the upload, the profile update and the
// member read that follows it. Each round confirms a new photo on the profile page and ends on
// the home screen with the activity indicator off, and with the stored avatar either the old one
// or a new one that the app also holds.
#include <QImage>

#include "fuzz_fixture.h"

namespace app {

namespace {

class ProfilePhotoFuzzTest : public FuzzFixture {
protected:
    void SetUp() override {
        FuzzFixture::SetUp();
        launchOnRecordings();
        db().SET_DATA("newopen", "6");
        db().SET_DATA("lang", "en");
        myapp.lang = "en";
        runtime->clock().setWallSeconds(1'800'000'000);
        myapp.avatar = "avatar-1799999999.jpg";
        db().SET_DATA("avatar", myapp.avatar);
        signInFromRecordings();
    }
    // On the profile page of a home screen built anew; its own member read, which it needs to
    // draw anything, gets the recorded answer.
    void openProfile() {
        closePopups();
        const std::string fuzzed = std::exchange(fuzzedEndpoint, "");
        const bool rebuild = scene() == "homepage";
        runtime->scenes().gotoScene(rebuild ? "tempScene" : "homepage",
                                    {.effect = engine::SceneEffect::None});
        runtime->advance(kSceneChangeMs + 600);
        fuzzedEndpoint = fuzzed;
        ASSERT_EQ(scene(), "homepage");
        toggleMenu();
        ASSERT_TRUE(chooseItem("profile"));
        runtime->advance(kSlideMs);
    }
    // A camera photo, made here so that the test needs no built resources.
    std::string photoFile() const {
        const auto path = (dir / "camera.jpg").string();
        QImage photo(240, 320, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        EXPECT_TRUE(photo.save(QString::fromStdString(path), "JPEG"));
        return path;
    }
    // Picks a photo from the camera, confirms it and waits until the upload's road has ended.
    void confirmANewPhoto() {
        ASSERT_TRUE(tap("avatar"));
        ASSERT_TRUE(answerAlert(1));
        runtime->advance(120);
        ASSERT_EQ(drive({{"cmd", "photo"}, {"path", photoFile()}})["ok"], true);
        runtime->advance(kSceneChangeMs);
        ASSERT_EQ(scene(), "confirmPhoto");
        runtime->advance(1200);  // the re-save is named after a new second
        ASSERT_TRUE(tap("confirm"));
        runtime->advance(1000 + 2 * kSceneChangeMs + 300);
    }
};

}  // namespace

TEST_F(ProfilePhotoFuzzTest, MutatedAnswersOnTheRoadOfANewPhoto) {
    uint32_t seed = seedOr(1701);
    for (const char* endpoint : {"uploadfile", "updateprofile", "getmemberinfo"}) {
        SCOPED_TRACE(endpoint);
        int replaced = 0;
        fuzzEndpoint(endpoint, recordedFor(endpoint), seed++, roundsOr(40), [&](int) {
            openProfile();
            const std::string avatarBefore = myapp.avatar;
            confirmANewPhoto();
            EXPECT_EQ(scene(), "homepage");
            EXPECT_FALSE(runtime->natives().activityIndicator());
            EXPECT_EQ(db().GET_DATA("avatar").value_or(""), myapp.avatar);
            replaced += myapp.avatar != avatarBefore;
        });
        // Mutations that keep the answer's meaning carry the road on to the next answers.
        EXPECT_GT(replaced, 0) << "no round came as far as a new avatar";
        if (HasFailure()) return;
    }
}

}  // namespace app
