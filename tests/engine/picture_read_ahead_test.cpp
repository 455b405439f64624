// The launch picture read ahead: the first decode of that file takes it when it wants the whole
// picture, and lets it go when it wants less; other files and later decodes read their own.
#include "engine/picture_read_ahead.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "engine/assets.h"
#include "engine/console.h"
#include "engine/image_data.h"
#include "engine/qt/image_pixels.h"
#include "engine/qt/picture_read_ahead.h"

namespace engine {
namespace {

// Two files with the same pixels let a test tell a match by path from a match by content. The
// tests pair a PictureReadAhead, which holds the read for its lifetime, with takePictureReadAhead,
// which is given only a path and a size.
class PictureReadAheadTest : public ::testing::Test {
protected:
    PictureReadAheadTest() {
        console.setEcho(false);
        picture = QImage(80, 40, QImage::Format_ARGB32);
        // At most 3 * 79 = 237, 6 * 39 = 234 and an alpha of 40 + 2 * 79 = 198, so each channel
        // stays within 255 and each pixel is partly transparent.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColor(x, y, QColor(3 * x, 6 * y, 120, 40 + 2 * x));
        picture.save(folder.filePath("splash.png"));
        picture.save(folder.filePath("other.png"));
        // Converted only after both saves: the files are written from unmultiplied colours, and
        // the tests compare with the premultiplied form.
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    std::string path(const char* name) const { return folder.filePath(name).toStdString(); }

    // Members are built in the order declared, and assets needs the folder's path and the console,
    // so both stay above it.
    QTemporaryDir folder;
    Console console;
    Assets assets{Folders{.resource = folder.path().toStdString()}, 1, console};
    QImage picture;
};

TEST_F(PictureReadAheadTest, TheWholeFileIsTakenOnceByItsOwnFile) {
    PictureReadAhead ahead(path("splash.png"), 80, 40);
    EXPECT_TRUE(takePictureReadAhead(path("other.png"), picture.size()).isNull()) << "another file";
    EXPECT_EQ(takePictureReadAhead(path("splash.png"), picture.size()), picture);
    EXPECT_TRUE(takePictureReadAhead(path("splash.png"), picture.size()).isNull()) << "taken once";
}

TEST_F(PictureReadAheadTest, ADecodeOfAnotherSizeOrTheReadAheadGoingLetsItGo) {
    {
        PictureReadAhead ahead(path("splash.png"), 80, 40);
        // A request for 40 by 20 gets nothing and also uses up the read ahead, so the full size
        // asked for next finds none.
        EXPECT_TRUE(takePictureReadAhead(path("splash.png"), QSize(40, 20)).isNull());
        EXPECT_TRUE(takePictureReadAhead(path("splash.png"), picture.size()).isNull()) << "let go";
    }
    { PictureReadAhead ahead(path("splash.png"), 80, 40); }
    EXPECT_TRUE(takePictureReadAhead(path("splash.png"), picture.size()).isNull()) << "gone with it";
}

TEST_F(PictureReadAheadTest, APictureToBeShownSmallerIsNotReadAhead) {
    PictureReadAhead ahead(path("splash.png"), 60, 30);
    EXPECT_TRUE(takePictureReadAhead(path("splash.png"), picture.size()).isNull());
}

TEST_F(PictureReadAheadTest, APictureLeftUnpaintedLetsItGo) {
    PictureReadAhead ahead(path("splash.png"), 80, 40);
    {
        auto data = assets.image("splash.png");
        ASSERT_TRUE(data);
        // ahead is still alive at the check below, so the empty result comes from this release and
        // not from its destruction.
        data->releasePixels();  // no longer shown, never painted
    }
    EXPECT_TRUE(takePictureReadAhead(path("splash.png"), picture.size()).isNull());
}

TEST_F(PictureReadAheadTest, PaintsWholeOrSmallerGetThePixelsOfTheirOwnDecode) {
    for (double scale : {1.0, 0.5}) {
        SCOPED_TRACE(scale);
        PictureReadAhead ahead(path("splash.png"), 80, 40);
        // Makes the second pass, at half scale, decode the file again instead of meeting the image
        // that the first pass left in assets.
        assets.forget("splash.png", Folder::Resource);
        const QImage& decoded = assets.image("splash.png")->pixels(scale).image;
        EXPECT_EQ(decoded.size(), picture.size() * scale);
        if (scale == 1) {
            EXPECT_EQ(decoded, picture);
        }
        EXPECT_TRUE(takePictureReadAhead(path("splash.png"), picture.size()).isNull()) << "used or let go";
    }
}

}  // namespace
}  // namespace engine
