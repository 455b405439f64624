// The QR scanner: the headless model answered or cancelled, the desktop dialog's typed text and
// cancel, and codes read from picture files.
#include <gtest/gtest.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "engine/runtime.h"
#include "services/qr_picture.h"
#include "services/qr_scanner.h"
#include "services/qr_scanner_desktop.h"
#include "test_dir.h"

namespace services {

namespace {

using Answers = std::vector<std::optional<std::string>>;

// Qt's list of top-level widgets also holds hidden ones, so a dialog that was closed but not yet
// deleted is passed over. Returns null when no dialog is showing.
QDialog* openDialog() {
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

}  // namespace

TEST(HeadlessQrScanner, AnswersAndCancelsOnlyAnOpenScanner) {
    HeadlessQrScanner scanner;
    Answers answers;
    // With no scan open, both calls return false and have no listener to reach.
    EXPECT_FALSE(scanner.answer("W-1"));
    EXPECT_FALSE(scanner.cancel());

    scanner.scan([&](const std::optional<std::string>& text) { answers.push_back(text); });
    EXPECT_TRUE(scanner.isOpen());
    EXPECT_TRUE(scanner.answer("frothly:ari:W01007"));
    EXPECT_FALSE(scanner.isOpen());
    EXPECT_FALSE(scanner.answer("again"));  // closed by the first answer

    scanner.scan([&](const std::optional<std::string>& text) { answers.push_back(text); });
    EXPECT_TRUE(scanner.cancel());
    // One entry for each scan, with the cancelled one as nullopt; the refused "W-1" and "again"
    // left no trace.
    EXPECT_EQ(answers, (Answers{"frothly:ari:W01007", std::nullopt}));
}

TEST(HeadlessQrScanner, OpeningAgainClosesTheEarlierScanWithoutACode) {
    HeadlessQrScanner scanner;
    Answers first, second;
    scanner.scan([&](const std::optional<std::string>& text) { first.push_back(text); });
    // Opening again ends the first scan with nullopt, so its listener is not left waiting, and "X"
    // then goes to the second listener alone.
    scanner.scan([&](const std::optional<std::string>& text) { second.push_back(text); });
    scanner.answer("X");
    EXPECT_EQ(first, (Answers{std::nullopt}));
    EXPECT_EQ(second, (Answers{"X"}));
}

TEST(HeadlessQrScanner, AListenerMayOpenTheScannerAgain) {
    HeadlessQrScanner scanner;
    Answers answers;
    // A named std::function, since the lambda has to refer to itself to pass itself on. It is
    // captured by reference and must live as long as the scans that use it.
    std::function<void(const std::optional<std::string>&)> listener =
        [&](const std::optional<std::string>& text) {
            answers.push_back(text);
            // Opens again after the first answer only; after "two" the size is 2 and the scanner
            // stays closed.
            if (answers.size() == 1) scanner.scan(listener);
        };
    scanner.scan(listener);
    scanner.answer("one");
    // Holds only if the scanner lets go of the finished scan before it calls the listener.
    // Clearing its state afterwards would wipe out the scan just opened.
    EXPECT_TRUE(scanner.isOpen());
    scanner.answer("two");
    EXPECT_EQ(answers, (Answers{"one", "two"}));
}

TEST(DesktopQrScanner, TypedTextAndCancelReachTheListenerInTheNextFrame) {
    engine::Runtime rt(engine::RuntimeOptions{});
    DesktopQrScanner scanner(rt);
    Answers answers;
    auto listener = [&](const std::optional<std::string>& text) { answers.push_back(text); };

    scanner.scan(listener);
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    // Scan with nothing typed keeps the dialog open.
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(scanner.isOpen());
    // The surrounding spaces are there to be trimmed: the listener gets the bare code.
    dialog->findChild<QLineEdit*>()->setText("  frothly:ari:W01007 ");
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(scanner.isOpen());
    // The dialog has closed, but the answer waits for the runtime's next step, so the listener
    // does not run inside Qt's click handling.
    EXPECT_TRUE(answers.empty());
    rt.advance(16);
    EXPECT_EQ(answers, (Answers{"frothly:ari:W01007"}));

    scanner.scan(listener);
    // The first dialog is hidden by now, so openDialog finds the new one.
    openDialog()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    rt.advance(16);
    EXPECT_EQ(answers, (Answers{"frothly:ari:W01007", std::nullopt}));
    EXPECT_EQ(openDialog(), nullptr);
}

TEST(DecodeQrPicture, ReadsTheCodeAndSaysWhyWhenThereIsNone) {
    auto dir = uniqueTestDir("qr");
    std::filesystem::create_directories(dir);
    // The Thai part makes the code carry UTF-8, so the decoder must return the same bytes and not
    // another character set's reading of them.
    const std::string text = "frothly:ari:W01007 ซัก";
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    // Four modules of white border, the quiet zone that the QR standard asks for.
    writer.setMargin(4);
    writer.setEncoding(ZXing::CharacterSet::UTF8);
    // ToMatrix turns the bits into gray values, 0 for a dark module and 255 for a light one, which
    // the loop below copies to all three colour channels.
    auto matrix = ZXing::ToMatrix<uint8_t>(writer.encode(text, 240, 240));
    QImage code(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            code.setPixel(x, y, qRgb(matrix(x, y), matrix(x, y), matrix(x, y)));
    const auto codeFile = (dir / "code.png").string();
    ASSERT_TRUE(code.save(QString::fromStdString(codeFile)));
    // A readable picture without a code, as opposed to the missing file further down: both give
    // nullopt, and only the error text tells them apart.
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const auto blankFile = (dir / "blank.png").string();
    ASSERT_TRUE(blank.save(QString::fromStdString(blankFile)));

    std::string error;
    EXPECT_EQ(decodeQrPicture(codeFile, error), text);
    EXPECT_EQ(decodeQrPicture(blankFile, error), std::nullopt);
    EXPECT_NE(error.find("no QR code"), std::string::npos);
    EXPECT_EQ(decodeQrPicture((dir / "missing.png").string(), error), std::nullopt);
    EXPECT_NE(error.find("not a picture"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace services
