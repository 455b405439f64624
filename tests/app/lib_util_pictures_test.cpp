// Files and cached pictures against a loopback picture server: a copy on disk is never fetched
// again, failed downloads leave no file, a late download into a removed group draws nothing.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QHttpServer>
#include <QImage>
#include <filesystem>
#include <fstream>

#include "app_fixture.h"
#include "class/myapp.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/shapes.h"
#include "lib_util_avatar.h"
#include "lib_util_files.h"
#include "lib_util_pictures.h"

namespace app {

namespace {

// Encodes a plain red picture in memory, so the server can hand out a real image of a known size
// without a file.
QByteArray pngBytes(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    // A new QImage has undefined pixels until it is filled.
    img.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into bytes, and it must be open for writing before save can use
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

class PicturesTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The picture that stands in while an avatar loads or when a member has none. It holds PNG
        // data under a .jpg name.
        std::ofstream(dir / "resources/assets/avatar-sample.jpg", std::ios::binary)
            << pngBytes(50, 50).toStdString();
        // The counter tells a download from a copy read from disk. An address with a query, such
        // as /wide.png?b, arrives here too.
        server.route("/wide.png", [this] {
            requests += 1;
            return QHttpServerResponse("image/png", pngBytes(200, 100));
        });
        // Answers with status 200, so a failure on this route is due to the content. /missing has
        // no route at all and fails by its status.
        server.route("/text", [this] {
            requests += 1;
            return QHttpServerResponse("text/plain", QByteArray("not a picture"));
        });
        port = server.listen(QHostAddress::LocalHost, 0);
        ASSERT_GT(port, 0);
    }
    std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }
    bool inDocuments(const std::string& name) { return std::filesystem::exists(dir / "documents" / name); }

    QHttpServer server;
    quint16 port = 0;
    int requests = 0;
};

}  // namespace

TEST_F(PicturesTest, DownloadedPictureFadesInFittedAndIsNotFetchedAgain) {
    auto group = engine::Group::create();
    runtime->stage().scenes()->insert(group);
    // With no copy on disk there is nothing to return yet; the picture is added to the group when
    // the download ends.
    EXPECT_EQ(loadImageAndCache(group, url("/wide.png"), "thumb.png", 10, 20, 50, 50), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return group->numChildren() == 1; }));
    auto picture = std::dynamic_pointer_cast<engine::Image>(group->child(0));
    ASSERT_TRUE(picture && picture->loaded());
    // The 200 by 100 picture takes the height 50, and its width follows as 200 * 50 / 100 = 100,
    // wider than the box.
    EXPECT_DOUBLE_EQ(picture->height(), 50);  // a wide picture gets the box height
    EXPECT_DOUBLE_EQ(picture->width(), 100);
    // No time has been advanced since the picture arrived, so the fade cannot have finished.
    EXPECT_LT(picture->alpha(), 1.0);
    runtime->advance(600);
    EXPECT_DOUBLE_EQ(picture->alpha(), 1.0);

    auto again = loadImageAndCache(group, url("/wide.png"), "thumb.png", 0, 0, 50, 50);
    ASSERT_NE(again, nullptr);  // shown at once from the documents folder
    EXPECT_EQ(requests, 1);
}

TEST_F(PicturesTest, FailedDownloadsLeaveNoFile) {
    auto group = engine::Group::create();
    bool ended = false, isError = false;
    // Listens for the last phase alone. isError is set together with ended, so it may be read once
    // the wait is over.
    auto listener = [&](const DownloadEvent& e) {
        if (e.phase == "ended") ended = true, isError = e.isError;
    };
    loadImageAndCache(group, url("/text"), "text.png", 0, 0, 10, 10, listener);
    ASSERT_TRUE(pumpUntil([&] { return ended; }));
    EXPECT_TRUE(isError);
    EXPECT_FALSE(inDocuments("text.png"));

    // Without this reset the next wait would return at once with the result of the first download.
    ended = false;
    loadImageAndCache(group, url("/missing"), "missing.png", 0, 0, 10, 10, listener);
    ASSERT_TRUE(pumpUntil([&] { return ended; }));
    EXPECT_TRUE(isError);
    EXPECT_FALSE(inDocuments("missing.png"));
    // Neither failure may draw anything into the group.
    EXPECT_EQ(group->numChildren(), 0u);
}

TEST_F(PicturesTest, AvatarWhoseGroupWentAwayDrawsNothing) {
    auto avatar = createAvatar(url("/wide.png"), "avatar.png", 50, 50);
    runtime->stage().scenes()->insert(avatar);
    EXPECT_EQ(avatar->numChildren(), 1u);  // the placeholder while the picture loads
    // Takes the group off the stage; the reset below then drops the test's own reference. The weak
    // pointer watches the group without holding it.
    avatar->removeSelf();
    std::weak_ptr<engine::Group> weak = avatar;
    avatar.reset();
    // The download is not cancelled: the file still arrives and is kept for later.
    ASSERT_TRUE(pumpUntil([&] { return inDocuments("avatar.png"); }));
    runtime->advance(50);
    // Proves that the pending download did not keep the removed group alive.
    EXPECT_TRUE(weak.expired());
}

TEST_F(PicturesTest, AvatarShowsTheRingBehindTheDownloadedPicture) {
    auto avatar = createAvatar(url("/wide.png"), "avatar.png", 50, 50, 2);
    runtime->stage().scenes()->insert(avatar);
    // The children are, in order, the placeholder, the ring and the picture, and the indexes below
    // rely on this.
    ASSERT_TRUE(pumpUntil([&] { return avatar->numChildren() == 3; }));
    auto ring = std::dynamic_pointer_cast<engine::Image>(avatar->child(1));
    auto picture = std::dynamic_pointer_cast<engine::Image>(avatar->child(2));
    ASSERT_TRUE(ring && picture);
    EXPECT_EQ(ring->file(), "assets/ring5.png");
    EXPECT_EQ(picture->maskFile(), "assets/circlemask.png");
    EXPECT_DOUBLE_EQ(picture->maskScale(), 0.5);
    // Without an address the copy on disk shows at once.
    auto second = createAvatar("", "avatar.png", 0, 0);
    // No events are pumped before this check, so all three children must exist when createAvatar
    // returns.
    EXPECT_EQ(second->numChildren(), 3u);
}

TEST_F(PicturesTest, EachMemberSeesOnlyTheirOwnAvatar) {
    // Shows an avatar the way a screen would and returns the file name of its last child, the
    // picture on top. It waits just when there is an address, since without one nothing is
    // downloaded. A last child that is not an image gives an empty text.
    auto shownPicture = [&](const std::string& address) {
        auto avatar = createAvatar(address, myapp.avatar, 0, 0);
        runtime->stage().scenes()->insert(avatar);
        if (!address.empty()) pumpUntil([&] { return avatar->numChildren() == 3; });
        auto picture = std::dynamic_pointer_cast<engine::Image>(avatar->child(avatar->numChildren() - 1));
        return picture ? picture->file() : std::string();
    };
    myapp.avatar = "avatar.jpg";
    EXPECT_EQ(shownPicture(url("/wide.png")), "avatar.jpg");  // member A
    EXPECT_EQ(requests, 1);
    // The file name is the same for both members, so the changed address must cause the new
    // download. Going by the name alone would show A's picture to B.
    EXPECT_EQ(shownPicture(url("/wide.png?b")), "avatar.jpg");  // member B: fetched afresh
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(shownPicture(url("/wide.png?b")), "avatar.jpg");  // B again: from the copy
    EXPECT_EQ(requests, 2);
    // Removes the copy but keeps the name in myapp. Otherwise the next member, who has no address,
    // would be shown B's picture.
    forgetAvatar();  // B signs out
    EXPECT_FALSE(inDocuments("avatar.jpg"));
    EXPECT_EQ(myapp.avatar, "avatar.jpg");
    EXPECT_EQ(shownPicture(""), "assets/avatar-sample.jpg");  // member C has no picture
}

TEST_F(PicturesTest, FileFunctions) {
    std::ofstream(dir / "documents/a.jpg") << "x";
    std::ofstream(dir / "documents/a.jpeg") << "x";
    std::ofstream(dir / "cache/b.jpg") << "x";
    EXPECT_TRUE(fileExists("a.jpg", engine::Folder::Documents));
    EXPECT_FALSE(fileExists("", engine::Folder::Documents));
    // The ending is matched whole and in both folders: a.jpg and b.jpg go, while a.jpeg stays.
    removeFileInDir("jpg", "");
    EXPECT_FALSE(fileExists("a.jpg", engine::Folder::Documents));
    EXPECT_TRUE(fileExists("a.jpeg", engine::Folder::Documents));
    EXPECT_FALSE(fileExists("b.jpg", engine::Folder::Cache));
    removeFile("a.jpeg", engine::Folder::Documents);
    // Removing a file that does not exist must pass without an exception.
    removeFile("never-there.png", engine::Folder::Documents);
    EXPECT_FALSE(fileExists("a.jpeg", engine::Folder::Documents));
    // drain returns the lines of all the calls above, so this shows that the message was written,
    // not which call wrote it.
    auto lines = runtime->console().drain();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "fileName is missing"), lines.end());
}

TEST(FitImage, ShorterSideFillsTheBox) {
    struct Case {
        // The picture's size, then the box, then the size expected after fitting.
        double pw, ph, bw, bh, w, h;
    };
    // A wide picture takes the box height and a tall one the box width, and the other side follows
    // the shape and may stick out of the box. A square one takes both box sides, so 80 by 80 in a
    // 40 by 30 box becomes 40 by 30.
    const Case cases[] = {{200, 100, 50, 50, 100, 50}, {100, 200, 50, 50, 50, 100}, {80, 80, 40, 30, 40, 30}};
    engine::Console quiet;
    quiet.setEcho(false);
    // This test has no fixture, so it sets a console itself. The pointer is cleared at the end,
    // before the local console goes away.
    setConsole(&quiet);
    for (const auto& c : cases) {
        auto r = engine::RectShape::create(0, 0, c.pw, c.ph);
        fitImage(c.bw, c.bh, *r);
        EXPECT_DOUBLE_EQ(r->width(), c.w);
        EXPECT_DOUBLE_EQ(r->height(), c.h);
    }
    auto r = engine::RectShape::create(0, 0, 200, 100);
    // Here the picture must stay inside the box. The width allows 50 / 200 = 0.25 and the height
    // far more, so the smaller scale counts and gives 50 by 25.
    containImage(50, 999, *r);
    EXPECT_DOUBLE_EQ(r->width(), 50);
    EXPECT_DOUBLE_EQ(r->height(), 25);
    setConsole(nullptr);
}

}  // namespace app
