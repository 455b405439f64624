// Pictures and fonts: density variants, folders, missing or unreadable files, the font map.
#include "engine/assets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "engine/console.h"
#include "engine/image.h"
#include "engine/image_data.h"
#include "engine/qt/image_pixels.h"

namespace engine {
namespace {

// Writes small pictures and font files into a temporary folder, points an Assets at it and checks
// what it loads. Folder and console are new for each test, and the folder is deleted with the
// fixture. Pictures are told apart by pixel size, which reveals the variant or version that was
// read. Complaints go to the console, where drain returns the lines and empties it, so a test can
// count those of a single step.
class AssetsTest : public ::testing::Test {
protected:
    // Turning the echo off does not lose the lines; drain still returns them.
    AssetsTest() { console.setEcho(false); }

    // A `size` x `size` picture, so the variant that was read can be told by its pixel size.
    void writePicture(const QString& name, int size, const QString& folder = {}) {
        // The ASSERT below leaves only this helper when saving fails, and the test itself goes on,
        // so a missing file then shows up as a later failure.
        QImage img(size, size, QImage::Format_ARGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(dir(folder) + "/" + name, "PNG"));
    }
    QString dir(const QString& folder) const {
        return folder.isEmpty() ? resources.path() : resources.path() + "/" + folder;
    }
    // The documents folder lies inside the resource folder and is not created here; a test that
    // writes to it makes "docs" first.
    Folders folders() const {
        return {.resource = resources.path().toStdString(),
                .documents = (resources.path() + "/docs").toStdString()};
    }

    QTemporaryDir resources;
    Console console;
};

TEST_F(AssetsTest, VariantIsChosenByPixelsPerContentUnit) {
    writePicture("pic.png", 10);
    writePicture("pic@2x.png", 20);
    writePicture("pic@3x.png", 30);
    writePicture("pic@4x.png", 40);
    struct Case {
        double pixelsPerUnit;
        int variant;
    };
    // The limits are 1.5, 3 and 4 pixels per unit: 1.49 still takes the plain picture, 1.5 the
    // double one, 2.99 stays with it, and above 4 there is nothing denser to take.
    const Case cases[] = {{1, 1}, {1.49, 1}, {1.5, 2}, {2.34, 2}, {2.99, 2},
                          {3, 3}, {3.99, 3}, {4, 4},   {6, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixelsPerUnit);
        // A new Assets for each case, since the density is fixed when it is made and pictures are
        // cached.
        Assets assets(folders(), c.pixelsPerUnit, console);
        auto data = assets.image("pic.png");
        ASSERT_TRUE(data);
        EXPECT_EQ(data->variantScale(), c.variant);
        EXPECT_EQ(data->pixelWidth(), 10 * c.variant);
        auto image = Image::create(assets, "pic.png");
        EXPECT_EQ(image->width(), 10);  // the same size in content units whatever the variant
        EXPECT_EQ(image->height(), 10);
    }
}

TEST_F(AssetsTest, MissingVariantFallsBackToTheNextLighterOneThenToDenserOnes) {
    writePicture("pic@2x.png", 20);
    writePicture("only@4x.png", 40);
    // At density 3 neither picture has its @3x file: the first goes down to @2x, while the second
    // has nothing lighter and goes up to @4x.
    Assets assets(folders(), 3, console);
    EXPECT_EQ(assets.image("pic.png")->variantScale(), 2);
    EXPECT_EQ(assets.image("only.png")->variantScale(), 4);
    // Falling back to another variant is not worth a console line.
    EXPECT_TRUE(console.drain().empty());
}

TEST_F(AssetsTest, VariantsAreOnlyLookedForInTheResourceFolder) {
    ASSERT_TRUE(QDir(resources.path()).mkdir("docs"));
    writePicture("photo.png", 10, "docs");
    writePicture("photo@2x.png", 20, "docs");
    Assets assets(folders(), 2, console);
    auto data = assets.image("photo.png", Folder::Documents);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->variantScale(), 1);
    EXPECT_FALSE(assets.image("photo.png", Folder::Resource));
}

TEST_F(AssetsTest, MissingOrUnreadablePictureGivesNothingAndOneConsoleLineNamingIt) {
    QFile broken(resources.path() + "/broken.png");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // This file exists and opens but cannot be decoded, unlike nowhere.png, which is not there at
    // all.
    broken.write("not a picture");
    broken.close();
    Assets assets(folders(), 2, console);
    for (const char* name : {"nowhere.png", "broken.png"}) {
        SCOPED_TRACE(name);
        // The size asked for is kept although nothing was loaded, so a missing picture still takes
        // up its place.
        auto image = Image::create(assets, name, Folder::Resource, 50, 40);
        EXPECT_FALSE(image->loaded());
        EXPECT_EQ(image->width(), 50);
        Image::create(assets, name);  // asked for again: no second line
        auto lines = console.drain();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(name), std::string::npos);
    }
}

TEST_F(AssetsTest, APictureIsReadByWhatItsBytesAreWhateverItsNameSays) {
    const struct {
        const char* name;
        // The format written to the file, which differs from what the name suggests, or the name
        // has no suffix at all.
        const char* format;
    } cases[] = {{"photo.png", "JPEG"}, {"icon.jpg", "PNG"}, {"plain.png", "BMP"}, {"noname", "PNG"}};
    Assets assets(folders(), 1, console);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Width and height differ so that swapping them would be noticed.
        QImage written(7, 5, QImage::Format_RGB32);
        written.fill(Qt::blue);
        ASSERT_TRUE(written.save(resources.path() + "/" + c.name, c.format));
        auto data = assets.image(c.name);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->pixelWidth(), 7);
        EXPECT_EQ(data->pixelHeight(), 5);
        EXPECT_EQ(data->pixels(0).image.size(), QSize(7, 5));
    }
    EXPECT_TRUE(console.drain().empty());
}

TEST_F(AssetsTest, ForgottenPictureIsReadAgain) {
    writePicture("avatar.png", 10);
    Assets assets(folders(), 1, console);
    EXPECT_EQ(assets.image("avatar.png")->pixelWidth(), 10);
    // Replaces the file on disk under the same name; the cache does not watch the file and goes on
    // giving 10 pixels until forget is called for that name and folder.
    writePicture("avatar.png", 12);
    EXPECT_EQ(assets.image("avatar.png")->pixelWidth(), 10);  // cached
    assets.forget("avatar.png", Folder::Resource);
    EXPECT_EQ(assets.image("avatar.png")->pixelWidth(), 12);
}

TEST_F(AssetsTest, APictureStaysWhileSomethingHoldsItAndOnlySmallShippedOnesAfter) {
    ASSERT_TRUE(QDir(resources.path()).mkdir("docs"));
    // At scale 2 the 512 pixels make exactly 256 units and are kept, while the 514 of the
    // wallpaper make 257 and are not. The avatar is small but comes from the documents folder, so
    // it is not kept either.
    writePicture("icon@2x.png", 512);  // 256 content units
    writePicture("wallpaper@2x.png", 514);
    writePicture("avatar.png", 64, "docs");
    Assets assets(folders(), 2, console);
    struct Case {
        const char* file;
        Folder folder;
        bool keptAfter;
    };
    for (const Case& c :
         {Case{"icon.png", Folder::Resource, true}, Case{"wallpaper.png", Folder::Resource, false},
          Case{"avatar.png", Folder::Documents, false}}) {
        SCOPED_TRACE(c.file);
        auto held = assets.image(c.file, c.folder);
        ASSERT_TRUE(held);
        EXPECT_EQ(assets.image(c.file, c.folder), held);
        // A weak pointer does not keep the picture alive, so once held is reset it expires unless
        // Assets holds the picture itself.
        const std::weak_ptr<ImageData> released = held;
        held.reset();
        EXPECT_EQ(released.expired(), !c.keptAfter);
    }
}

TEST_F(AssetsTest, FontMapNamesResolveToTheirFaceAndOtherNamesAreFamilies) {
    ASSERT_TRUE(QDir(resources.path()).mkdir("fonts"));
    QFile map(resources.path() + "/fonts/fontmap.json");
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    // Neither font file exists. Brand-Bold still has the family and weight given here, while
    // Broken names no family and falls back to its own name, like any name not in the map, with
    // 400 as the weight of an unlisted one.
    map.write(R"({"Brand-Bold": {"file": "missing.ttf", "family": "Roboto", "weight": 700},
                  "Broken": {"file": "broken.ttf"}})");
    map.close();
    Assets assets(folders(), 1, console);
    assets.loadFonts();
    EXPECT_EQ(assets.fontFace("Brand-Bold").family, "Roboto");
    EXPECT_EQ(assets.fontFace("Brand-Bold").weight, 700);
    EXPECT_EQ(assets.fontFace("Noto Sans Thai").family, "Noto Sans Thai");
    EXPECT_EQ(assets.fontFace("Noto Sans Thai").weight, 400);
    EXPECT_EQ(assets.fontFace("Broken").family, "Broken");
    // Brand-Bold was asked for twice above, yet its missing file is reported once.
    auto lines = console.drain();  // one for each file that did not load, once
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("missing.ttf"), std::string::npos);
    EXPECT_NE(lines[1].find("broken.ttf"), std::string::npos);
}

TEST_F(AssetsTest, AFontFileIsRegisteredOnceWhenAFaceThatUsesItIsFirstAskedFor) {
    ASSERT_TRUE(QDir(resources.path()).mkdir("fonts"));
    const QString shipped = qEnvironmentVariable("FROTHLY_RESOURCES") + "/fonts/";
    for (const char* file : {"Roboto-Bold.ttf", "NotoSansThaiUI-SemiBold.ttf", "RobotoCondensed-Regular.ttf"})
        ASSERT_TRUE(QFile::copy(shipped + file, resources.path() + "/fonts/" + file)) << file;
    QFile map(resources.path() + "/fonts/fontmap.json");
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    // Thai-Bold and Latin-Bold share one Roboto file, and no entry names a family, so the families
    // below come from the font files themselves.
    map.write(R"({"Thai-Bold": {"file": "NotoSansThaiUI-SemiBold.ttf", "weight": 600,
                                "latin": {"file": "Roboto-Bold.ttf"}},
                  "Latin-Bold": {"file": "Roboto-Bold.ttf", "weight": 700},
                  "Digits": {"file": "RobotoCondensed-Regular.ttf"}})");
    map.close();
    Assets assets(folders(), 1, console);
    assets.loadFonts();
    // Reading the map registers nothing yet; each file waits for the first request that needs it.
    EXPECT_EQ(assets.registeredFontFiles(), 0u);
    EXPECT_EQ(assets.fontFace("Latin-Bold").family, "Roboto");
    EXPECT_EQ(assets.registeredFontFiles(), 1u);
    const auto thai = assets.fontFace("Thai-Bold");  // its Latin face is the file loaded already
    EXPECT_EQ(thai.family, "Noto Sans Thai UI");
    EXPECT_EQ(thai.latinFamily, "Roboto");
    // Only the Thai file was added. The file of Digits stays out of the count, because that face
    // is never asked for.
    EXPECT_EQ(assets.registeredFontFiles(), 2u);
    EXPECT_TRUE(console.drain().empty());
}

TEST_F(AssetsTest, MissingFontMapPrintsOneLine) {
    // The temporary folder is empty here, with no fonts folder and so no map.
    Assets assets(folders(), 1, console);
    assets.loadFonts();
    auto lines = console.drain();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("fontmap.json"), std::string::npos);
}

}  // namespace
}  // namespace engine
