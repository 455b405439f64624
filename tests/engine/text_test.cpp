// Text: measuring, wrapping (Thai between words), line feeds and re-measuring on change.
#include "engine/text.h"

#include <gtest/gtest.h>

#include <QTextBoundaryFinder>
#include <set>
#include <string>
#include <vector>

#include "engine/qt/text_layout.h"
#include "runtime_fixture.h"

namespace engine {
namespace {

// A Thai sentence and the words libthai finds in it (one of them ends in a space).
const std::vector<std::string> kThaiWords = {
    "ผู้",      "ใช้",    "กรุณา", "ตรวจสอบ", "ยอด",    "เงิน", "คง",     "เหลือ", "ก่อน", "ชำระ",
    "ค่า",     "บริการ", "ทุก",   "ครั้ง ",    "และ",    "เก็บ", "ใบเสร็จ", "ไว้",   "เป็น", "หลักฐาน",
    "ประเทศ", "ไทย",   "มี",    "ประชากร", "ประมาณ", "เจ็ด", "สิบ",     "ล้าน",  "คน"};

// The designated initializers name only font, size and wrap width, so the other TextStyle fields
// keep their defaults.
TextStyle thai(double size, double wrapWidth) {
    return {.font = "Noto Sans Thai", .fontSize = size, .wrapWidth = wrapWidth};
}

using TextTest = RuntimeTest;

TEST(ThaiLineBreakTest, LineBoundariesFallBetweenThaiWords) {
    // Needs libthai at run time: without it Qt finds no boundaries inside Thai text.
    QString text = QString::fromUtf8("ประเทศไทยมีประชากร");
    // A Thai letter or vowel sign takes one UTF-16 unit here, so the expected breaks are running
    // sums of the word lengths: 6, 6 + 3 = 9, 9 + 2 = 11 and 11 + 7 = 18, the end of the text.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    std::vector<qsizetype> breaks;
    // The search starts past position 0, so the start of the text is not listed; -1 after the last
    // boundary ends the loop.
    for (qsizetype p = finder.toNextBoundary(); p >= 0; p = finder.toNextBoundary()) breaks.push_back(p);
    EXPECT_EQ(breaks, (std::vector<qsizetype>{6, 9, 11, 18}));
}

TEST_F(TextTest, WrappedThaiSentenceBreaksBetweenWordsAndFitsItsWidth) {
    std::string sentence;
    std::set<int> wordStarts;  // in UTF-16 units, as the layout counts
    for (const auto& w : kThaiWords) {
        // Taken before the word is appended, the size is where that word starts. It is measured on
        // a QString because the UTF-8 string counts several bytes per Thai letter.
        wordStarts.insert(static_cast<int>(QString::fromStdString(sentence).size()));
        sentence += w;
    }
    for (double width : {150.0, 220.0, 300.0}) {
        SCOPED_TRACE(width);
        auto text = Text::create(rt.assets(), sentence, thai(16, width));
        // Text does not show its line breaks here, so the same string and style are laid out again
        // to inspect them.
        auto lines = layOutText(sentence, text->style());
        const QTextLayout& layout = lines->layout;
        // With a single line the loop would check little: it starts at 0, which is always a word
        // start.
        ASSERT_GT(layout.lineCount(), 2);
        for (int i = 0; i < layout.lineCount(); ++i) {
            QTextLine line = layout.lineAt(i);
            EXPECT_TRUE(wordStarts.count(line.textStart())) << "line " << i << " starts inside a word";
            EXPECT_LE(line.naturalTextWidth(), width) << "line " << i;
        }
        // A wrapped text reports the wrap width itself, even when its lines are narrower.
        EXPECT_EQ(text->width(), width);
        EXPECT_DOUBLE_EQ(text->height(), sizeOf(*lines).height);
    }
}

TEST_F(TextTest, UnwrappedTextIsAsWideAsItsWidestLineAndLineFeedsAddLines) {
    TextStyle style{.font = "Roboto", .fontSize = 20};
    auto one = Text::create(rt.assets(), "Wash and dry", style);
    auto two = Text::create(rt.assets(), "Wash\nand dry", style);
    auto shortLine = Text::create(rt.assets(), "and dry", style);
    EXPECT_GT(one->width(), shortLine->width());
    // The line after the feed is the wider one, so it alone sets the width.
    EXPECT_DOUBLE_EQ(two->width(), shortLine->width());
    EXPECT_NEAR(two->height(), 2 * one->height(), 0.01);
    EXPECT_GT(one->height(), 20);
    EXPECT_LT(one->height(), 40);
}

TEST_F(TextTest, EmptyTextKeepsTheHeightOfALine) {
    auto empty = Text::create(rt.assets(), "", {.font = "Roboto", .fontSize = 20});
    auto letter = Text::create(rt.assets(), "A", {.font = "Roboto", .fontSize = 20});
    EXPECT_EQ(empty->width(), 0);
    EXPECT_DOUBLE_EQ(empty->height(), letter->height());
}

TEST_F(TextTest, ChangingTextOrSizeRemeasuresAndRepaints) {
    auto text = Text::create(rt.assets(), "12", {.font = "Roboto", .fontSize = 20});
    rt.stage().scenes()->insert(text);
    rt.advance(17);
    // The first frame paints the inserted text, so the count is taken after it.
    auto painted = rt.paintedFrames();
    double narrow = text->width(), lineHeight = text->height();
    text->setText("1,234.00");
    EXPECT_GT(text->width(), narrow);
    text->setFontSize(40);
    EXPECT_GT(text->height(), 1.5 * lineHeight);
    rt.advance(17);
    // Both changes were measured at once, without a frame, yet share one repaint.
    EXPECT_EQ(rt.paintedFrames(), painted + 1);
    text->setText("1,234.00");  // the same text: nothing to paint
    rt.advance(17);
    EXPECT_EQ(rt.paintedFrames(), painted + 1);
    EXPECT_EQ(text->shownText(), "1,234.00");
}

}  // namespace
}  // namespace engine
