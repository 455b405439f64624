// The process's fonts: only the faces the app ships are known, and they cover its texts.
#include "engine/qt/application_fonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

#include "engine/qt/text_layout.h"

namespace engine {
namespace {

TEST(ApplicationFontsTest, OnlyTheShippedFamiliesAreKnown) {
    // The test entry configures fonts as the program does, from the shipped font folder.
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    const QStringList generic = {"Sans Serif", "Serif", "Monospace"};  // Qt's names, not faces
    for (const QString& family : families)
        EXPECT_TRUE(family.startsWith("Roboto") || family.startsWith("Noto Sans Thai UI") ||
                    generic.contains(family))
            << family.toStdString();
}

TEST(ApplicationFontsTest, AThaiFaceWithItsLatinCompanionHasEveryGlyphOfAMixedText) {
    const QString mixed = QString::fromUtf8("ยอดเงิน 1,250.00 ฿ Wash & dry");
    const QFontMetricsF metrics(
        fontFor({.fontSize = 20, .family = "Noto Sans Thai UI", .latinFamily = "Roboto"}));
    for (QChar c : mixed) {
        if (!c.isSpace()) {
            EXPECT_TRUE(metrics.inFont(c)) << std::hex << int(c.unicode());
        }
    }
}

TEST(ApplicationFontsTest, AFaceNotShippedFallsBackToTheShippedOnesForThaiAndLatin) {
    // What a desktop widget or an unknown name asks for.
    for (const QFont& font : {QFont(), QFont("Helvetica Neue"), QFont("sans-serif")}) {
        const QFontMetricsF metrics(font);
        EXPECT_TRUE(metrics.inFont(QChar(0x0E01))) << font.family().toStdString();  // ก
        EXPECT_TRUE(metrics.inFont(QChar('W'))) << font.family().toStdString();
        EXPECT_TRUE(metrics.inFont(QChar(0x0E3F))) << font.family().toStdString();  // ฿
    }
}

}  // namespace
}  // namespace engine
