// Code 128 symbol choice, checksum and bar widths, against sequences worked out by hand from
// the symbology's tables.
#include "sim/backend/barcode128.h"
#include <gtest/gtest.h>
#include <QImage>
#include <numeric>

using namespace sim::backend;

TEST(Barcode128, PicksTheCodeSetsAndChecksumOfEachText) {
    struct Case {
        const char* text;
        std::vector<int> symbols;
    };
    const Case cases[] = {
        // Two digits alone: start C, one pair, checksum (105 + 12) % 103.
        {"12", {105, 12, 14, 106}},
        // Mixed letters and single digits stay in set B.
        {"A1B2", {104, 33, 17, 34, 18, 36, 106}},
        // '|' needs B, an odd digit run goes out in B before switching to C, CR needs A.
        {"|12345\r", {104, 92, 17, 99, 23, 45, 101, 77, 32, 106}},
    };
    for (const Case& c : cases) EXPECT_EQ(code128Symbols(c.text), c.symbols) << c.text;
}

TEST(Barcode128, CounterPaymentTextUsesDigitPairsForTheLongNumbers) {
    const auto symbols = code128Symbols("|099400016550100\r123456789012\r670429\r364922");
    // start B, '|', one odd digit, C + 7 pairs; then for each of the three pieces after it:
    // A + CR, C + its pairs (6, 3, 3); checksum and stop: 34 symbols for 43 characters.
    EXPECT_EQ(symbols.front(), 104);
    EXPECT_EQ(symbols[3], 99);
    EXPECT_EQ(symbols.back(), 106);
    EXPECT_EQ(symbols.size(), 34u);
}

TEST(Barcode128, EverySymbolIsElevenModulesAndTheStopThirteen) {
    const auto symbols = code128Symbols("|12345\r");
    const auto widths = code128Widths(symbols);
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0),
              11 * static_cast<int>(symbols.size() - 1) + 13);
    EXPECT_EQ(widths.size(), 6 * (symbols.size() - 1) + 7);
}

TEST(Barcode128, PictureHasTheBarsBetweenQuietZones) {
    const QImage image = QImage::fromData(code128Png("12", 3, 100), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), (46 + 20) * 3);
    EXPECT_EQ(image.height(), 100);
    EXPECT_EQ(image.pixelColor(29, 50), QColor(Qt::white));  // last column of the quiet zone
    EXPECT_EQ(image.pixelColor(30, 50), QColor(Qt::black));  // first bar of the start code
}

TEST(Barcode128, RefusesTextBeyondAscii) { EXPECT_THROW(code128Symbols("ยอด"), std::invalid_argument); }
