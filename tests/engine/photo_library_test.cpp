// The photo library: a copy per save under a name of its own, in the folder or in the model, and
// nothing saved from a file that is not there.
#include "engine/photo_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "test_dir.h"

namespace engine {
namespace {

// Saves one small picture through a PhotoLibrary and checks the names, records and files that
// result. Each test starts with a fresh directory holding that picture under cache/, and with a
// library that has no folder set. Until setFolder() is called, save() only adds a record;
// afterwards it also writes a copy there. The directory is deleted after each test.
class PhotoLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = uniqueTestDir("photos");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "cache");
        // The temporary stream is destroyed at the end of this statement, which writes out and
        // closes the file before a test reads it.
        std::ofstream(dir / "cache" / "PPQR1700000000.jpg") << "picture";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string source() const { return (dir / "cache" / "PPQR1700000000.jpg").string(); }

    std::filesystem::path dir;
    PhotoLibrary photos;
};

TEST_F(PhotoLibraryTest, EachSaveIntoTheFolderIsANewCopyAndNothingInTheFolderIsOverwritten) {
    const auto folder = dir / "Pictures" / "Frothly";
    std::filesystem::create_directories(folder);
    // This takes the name the second save would get next. The first save uses the plain name, the
    // second finds that and -2 occupied and moves on to -3.
    std::ofstream(folder / "PPQR1700000000-2.jpg") << "someone else's";
    photos.setFolder(folder.string());
    ASSERT_TRUE(photos.save(source()));
    ASSERT_TRUE(photos.save(source()));
    ASSERT_EQ(photos.saved().size(), 2u);
    EXPECT_EQ(photos.saved()[0].name, "PPQR1700000000.jpg");
    EXPECT_EQ(photos.saved()[1].name, "PPQR1700000000-3.jpg");
    std::ifstream copy(photos.saved()[1].path);
    // The {} is a default-constructed iterator, which stands for the end of the stream, so the
    // whole file is read.
    std::string bytes((std::istreambuf_iterator<char>(copy)), {});
    EXPECT_EQ(bytes, "picture");
    std::ifstream kept(folder / "PPQR1700000000-2.jpg");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "someone else's");
}

TEST_F(PhotoLibraryTest, TheDesktopFolderIsFrothlyInTheUsersXdgPicturesFolder) {
    const auto config = dir / "config";
    std::filesystem::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << (dir / "Bilder").string() << "\"\n";
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because the pointer from getenv may no longer hold after setenv changes
    // the variable.
    const std::string kept = old ? old : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::string folder = PhotoLibrary::desktopFolder();
    // The pointer is only tested for null here, so a variable that was set but empty is put back
    // as empty and not removed.
    if (old) setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(folder, (dir / "Bilder" / "Frothly").string());
}

TEST_F(PhotoLibraryTest, TheModelRecordsSavesWithoutWritingAndRefusesAMissingFile) {
    EXPECT_TRUE(photos.save(source()));
    EXPECT_TRUE(photos.save(source()));
    EXPECT_FALSE(photos.save((dir / "cache" / "missing.jpg").string()));
    ASSERT_EQ(photos.saved().size(), 2u);
    // No file was written under the first name, yet the second save still gets -2, so names are
    // also kept apart among the records.
    EXPECT_EQ(photos.saved()[1].name, "PPQR1700000000-2.jpg");
    EXPECT_TRUE(photos.saved()[1].path.empty());
    EXPECT_EQ(photos.saved()[1].source, source());
}

}  // namespace
}  // namespace engine
