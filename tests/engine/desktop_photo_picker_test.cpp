// The camera and photo-library picker on the desktop: a chosen picture is stored as a JPEG where
// the app asked for it, a cancel stores nothing, and either way the app hears back once.
#include <QCameraDevice>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMediaDevices>
#include <QPainter>
#include <QTemporaryDir>

#include "desktop_fixture.h"

namespace engine {
namespace {

class DesktopPhotoPickerTest : public DesktopTest {
protected:
    void open(PhotoSource source) {
        rt.natives().openPhotoPicker(source, target.toStdString(), [this] { ++reports; });
        QApplication::processEvents();
    }
    QFileDialog* fileDialog() {
        auto dialogs = shown<QFileDialog>();
        return dialogs.size() == 1 ? dialogs.front() : nullptr;
    }

    QTemporaryDir dir;
    QString target = dir.filePath("photo-1.jpg");
    int reports = 0;
};

TEST_F(DesktopPhotoPickerTest, AChosenPictureIsStoredAsAJpegOnWhiteWhereTheAppAsked) {
    // Half transparent, half red.
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(20, 0, 20, 30, Qt::red);
    QString chosen = dir.filePath("chosen.png");
    ASSERT_TRUE(picture.save(chosen));

    open(PhotoSource::Library);
    QFileDialog* dialog = fileDialog();
    ASSERT_NE(dialog, nullptr);
    // As a member types it: the file-name line of Qt's own dialog.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(chosen);
    static_cast<QDialog*>(dialog)->accept();  // public as a QDialog
    frame();

    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(rt.natives().photoPicker());
    EXPECT_EQ(fileDialog(), nullptr);
    QImageReader reader(target);
    EXPECT_EQ(reader.format(), "jpeg");
    QImage stored = reader.read();
    ASSERT_EQ(stored.size(), QSize(40, 30));
    EXPECT_GT(qGray(stored.pixel(5, 15)), 240);  // transparent became white
    EXPECT_GT(qRed(stored.pixel(35, 15)), 200);
    EXPECT_LT(qGreen(stored.pixel(35, 15)), 60);
}

TEST_F(DesktopPhotoPickerTest, WithoutACameraTheCameraIsAFileDialogAndCancelStoresNothing) {
    if (!QMediaDevices::videoInputs().isEmpty()) GTEST_SKIP() << "this machine has a camera";
    open(PhotoSource::Camera);
    QFileDialog* dialog = fileDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    frame();
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(rt.natives().photoPicker());
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(DesktopPhotoPickerTest, APickerReplacedByAnotherClosesWithoutReporting) {
    open(PhotoSource::Library);
    open(PhotoSource::Library);
    frame();
    ASSERT_EQ(shown<QFileDialog>().size(), 1u);
    fileDialog()->reject();
    frame();
    EXPECT_EQ(reports, 1);  // only the second: the model forgets the first
    EXPECT_TRUE(shown<QFileDialog>().empty());
}

}  // namespace
}  // namespace engine
