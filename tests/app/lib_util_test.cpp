// The utilities that need no display, file or network: tables of cases.
#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "class/myapp.h"
#include "engine/console.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_util.h"

namespace {

using nlohmann::json;

// Fixture that pins the three globals the utilities depend on: the console, the language and the
// wall clock. Time-dependent tests express their cases as offsets from now, so their results don't
// depend on the machine's clock.
class UtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        console.setEcho(false);
        app::setConsole(&console);
        savedLang = app::myapp.lang;
        // The lambda captures the fixture and reads now at every call, so a test can move time by
        // changing the member without installing the clock again.
        app::setWallClock([this] { return now; });
    }
    void TearDown() override {
        app::myapp.lang = savedLang;
        app::setConsole(nullptr);
        // The installed lambda holds a pointer to this fixture, so it must be removed before the
        // fixture is destroyed.
        app::setWallClock(nullptr);
    }
    engine::Console console;
    std::string savedLang;
    double now = 1'700'000'000;
};

// ---- Numbers and money ----

TEST_F(UtilTest, FormatThousand) {
    struct Case {
        double number;
        const char* text;
    };
    // The fraction is cut off, not rounded, and the cut goes toward zero: 999.999 gives "999" and
    // -1234.5 gives "-1,234". When nothing but a fraction was there, as in -0.4, no minus sign may
    // remain. 12345678901 checks that the digits don't pass through a 32-bit integer.
    for (Case c : {Case{0, "0"},
                   {999, "999"},
                   {1000, "1,000"},
                   {1234567.89, "1,234,567"},
                   {999.999, "999"},
                   {100000, "100,000"},
                   {12345678901.0, "12,345,678,901"},
                   {-1234.5, "-1,234"},
                   {-0.4, "0"},
                   {0.99, "0"}})
        EXPECT_EQ(app::format_thousand(c.number), c.text) << c.number;
}

TEST_F(UtilTest, FormatThousandFloat) {
    struct Case {
        double number;
        const char* text;
    };
    // Shows either two decimals or none: 1000 stays "1,000", while 0.5 is filled up to "0.50".
    // Further decimals are rounded, so 12.345 gives "12.35" and 999.994 gives "999.99". A negative
    // value that rounds to nothing, such as -0.001, loses its sign.
    for (Case c : {Case{1234.5, "1,234.50"},
                   {1000, "1,000"},
                   {999.999, "999"},
                   {0, "0"},
                   {0.5, "0.50"},
                   {1234.56, "1,234.56"},
                   {12.345, "12.35"},
                   {1234567.01, "1,234,567.01"},
                   {999.994, "999.99"},
                   {-1234.5, "-1,234.50"},
                   {-0.001, "0"}})
        EXPECT_EQ(app::format_thousand_float(c.number), c.text) << c.number;
}

TEST_F(UtilTest, FormatThousandFloatOfNumericText) {
    struct Case {
        const char* input;
        const char* text;
    };
    // The text has to be a number as a whole. Surrounding spaces and a leading plus are accepted,
    // but "12abc" gives empty text, not 12, and unreadable input gives empty text, not "0".
    for (Case c : {Case{"1234.5", "1,234.50"},
                   {"1000", "1,000"},
                   {" 50 ", "50"},
                   {"+7.25", "7.25"},
                   {"abc", ""},
                   {"", ""},
                   {"12abc", ""}})
        EXPECT_EQ(app::format_thousand_float(std::string(c.input)), c.text) << c.input;
}

TEST_F(UtilTest, RoundToFirstDecimalHalvesGoUp) {
    struct Case {
        double number;
        const char* text;
    };
    // Up means toward positive infinity: 1.25 gives 1.3, but -1.25 gives -1.2, where rounding away
    // from zero would give -1.3. The result is compared as text through numberText because most
    // tenths have no exact double.
    for (Case c : {Case{1.54, "1.5"},
                   {1.55, "1.6"},
                   {1.25, "1.3"},
                   {2, "2"},
                   {12.34, "12.3"},
                   {0.05, "0.1"},
                   {0.04, "0"},
                   {-1.25, "-1.2"},
                   {999.96, "1000"}})
        EXPECT_EQ(app::numberText(app::roundToFirstDecimal(c.number)), c.text) << c.number;
}

TEST_F(UtilTest, NumberTextHasAtMostFourteenSignificantDigits) {
    struct Case {
        double number;
        const char* text;
    };
    // Fourteen digits hide binary noise: 0.1 + 0.2 is stored as about 0.30000000000000004 and
    // reads "0.3". The price is that 1e15, which needs sixteen digits, switches to exponent form.
    // Whole numbers get no decimal point and negative zero no sign.
    for (Case c : {Case{1.5000000000000002, "1.5"},
                   {2, "2"},
                   {0.1 + 0.2, "0.3"},
                   {100, "100"},
                   {-0.0, "0"},
                   {1e15, "1e+15"},
                   {123456.789, "123456.789"}})
        EXPECT_EQ(app::numberText(c.number), c.text) << c.number;
}

// Only objects and arrays have entries. Null counts as 0, and so does a string, whose characters
// aren't counted.
TEST_F(UtilTest, TableLengthCountsEntries) {
    EXPECT_EQ(app::tablelength(json::object({{"a", 1}, {"b", 2}})), 2u);
    EXPECT_EQ(app::tablelength(json::array({1, 2, 3})), 3u);
    EXPECT_EQ(app::tablelength(json()), 0u);
    EXPECT_EQ(app::tablelength(json("text")), 0u);
}

// ---- Dates and clocks ----

TEST_F(UtilTest, TruncatedIntDropsTheFractionWithinIntsRangeOnly) {
    // The fraction goes before the range is checked, so 2147483647.9 still fits while 2147483648.0
    // doesn't, and the same holds at the negative end. The check is needed because converting a
    // double beyond int's range, or NaN, is undefined behaviour in C++.
    const std::pair<double, std::optional<int>> cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {2147483647.9, 2147483647},
        {2147483648.0, std::nullopt},
        {-2147483648.9, -2147483648},
        {-2147483649.0, std::nullopt},
        {1e308, std::nullopt},
        {-1e308, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& [number, expected] : cases) EXPECT_EQ(app::truncatedInt(number), expected) << number;
}

// Thai years run 543 ahead: 2020 becomes 2563 and its last two digits are "63". English keeps the
// year and gives "20". The text form returns empty text for "x" and also for the two-digit "20".
TEST_F(UtilTest, FormatYear) {
    app::myapp.lang = "th";
    EXPECT_EQ(app::formatYear(2020), "63");
    EXPECT_EQ(app::formatYear("2020"), "63");
    EXPECT_EQ(app::formatYear("2019"), "62");
    EXPECT_EQ(app::formatYear("x"), "");
    app::myapp.lang = "en";
    EXPECT_EQ(app::formatYear(2020), "20");
    EXPECT_EQ(app::formatYear("2020"), "20");
    EXPECT_EQ(app::formatYear("20"), "");
}

TEST_F(UtilTest, DateTimeInThai) {
    app::myapp.lang = "th";
    auto parts = app::getDateTimeFormat("2020-07-04 09:05:00");
    EXPECT_EQ(parts.date, "4");
    // Checked first through the dictionary, which ties month 07 to the key "m07", and then against
    // the literal text, so that a wrong row can't satisfy both.
    EXPECT_EQ(parts.month, app::dict("m07"));
    EXPECT_EQ(parts.month, "ก.ค.");
    EXPECT_EQ(parts.year, "63");
    EXPECT_EQ(parts.fullyear, "2563");
    // time drops the seconds and appends the unit from the dictionary; fullTime keeps the seconds
    // and takes no unit. The day loses its leading zero, so "04" gives "4".
    EXPECT_EQ(parts.time, "09:05" + app::dict("time_unit"));
    EXPECT_EQ(parts.fullTime, "09:05:00");
}

TEST_F(UtilTest, DateTimeInEnglish) {
    app::myapp.lang = "en";
    auto parts = app::getDateTimeFormat("2019-03-05 09:07:00");
    EXPECT_EQ(parts.date, "5");
    EXPECT_EQ(parts.month, "Mar");
    // In English year holds all four digits, the same as fullyear; only the Thai form shortens it
    // to two.
    EXPECT_EQ(parts.year, "2019");
    EXPECT_EQ(parts.fullyear, "2019");
    EXPECT_EQ(parts.time, "09:07" + app::dict("time_unit"));
    EXPECT_EQ(parts.fullTime, "09:07:00");
}

TEST_F(UtilTest, DateTimeOfMalformedTextIsEmpty) {
    app::myapp.lang = "th";
    // A text needs year, month and day joined by hyphens; "2020-07" fails for want of a day and
    // the slashes fail as separators. The parts are then empty instead of partly filled.
    for (const char* text : {"", "yesterday", "2020/07/04 09:05", "2020-07"}) {
        auto parts = app::getDateTimeFormat(text);
        EXPECT_EQ(parts.date, "") << text;
        EXPECT_EQ(parts.year, "") << text;
    }
    // A date without a clock time is accepted. Its time stays wholly empty, without a lone " น."
    // unit.
    auto dateOnly = app::getDateTimeFormat("2020-12-31");
    EXPECT_EQ(dateOnly.date, "31");
    EXPECT_EQ(dateOnly.month, "ธ.ค.");
    EXPECT_EQ(dateOnly.time, "");
}

TEST_F(UtilTest, CounterToClock) {
    struct Case {
        double startAgo;
        double duration;
        const char* mode;
        const char* text;
    };
    // Without a mode the clock counts down: started 10 s ago with 70 s to run leaves 60 s,
    // "01:00". Both counter modes show the time elapsed, "00:10", and don't need the duration.
    // Hours appear only when reached and aren't padded: 3725 s is 1 h, 2 min and 5 s, "1:02:05".
    for (Case c : {Case{10, 70, "", "01:00"},
                   {10, 70, "counter", "00:10"},
                   {10, 70, "counter2", "00:10"},
                   {0, 3725, "", "1:02:05"},
                   {0, 65, "", "01:05"},
                   {0, 0, "", "00:00"},
                   {3725, 0, "counter", "1:02:05"},
                   {0, 36000, "", "10:00:00"},
                   {100, 70, "", "00:00"},  // ended: a value below zero shows "00:00"
                   {69, 70, "", "00:01"},
                   {70, 70, "", "00:00"}})
        EXPECT_EQ(app::counterToClock(now - c.startAgo, c.duration, c.mode), c.text)
            << c.startAgo << " " << c.duration << " " << c.mode;
}

TEST_F(UtilTest, CounterToClockReadsTheInstalledWallClock) {
    // A copy, so that moving now by one second below changes only the clock and not the start: 60
    // s left becomes 59.
    double start = now;
    EXPECT_EQ(app::counterToClock(start, 60), "01:00");
    now += 1;
    EXPECT_EQ(app::counterToClock(start, 60), "00:59");
}

TEST_F(UtilTest, TimeToLastUpdate) {
    // Must come before the table, because the expected texts are built with dict() in the language
    // current at that moment.
    app::myapp.lang = "en";
    struct Case {
        double ago;
        std::string text;
    };
    // Each unit is cut to whole numbers, and the count picks singular or plural: 119 s is still 1
    // minute, 120 s is 2 minutes. Seconds have a single form. From 604800 s, which is seven days,
    // the text carries no number, and a time in the future gives empty text.
    for (const Case& c : {Case{0, app::dict("this_moment")},
                          {1, "1 " + app::dict("seconds_ago")},
                          {59, "59 " + app::dict("seconds_ago")},
                          {60, "1 " + app::dict("minute_ago")},
                          {119, "1 " + app::dict("minute_ago")},
                          {120, "2 " + app::dict("minutes_ago")},
                          {3599, "59 " + app::dict("minutes_ago")},
                          {3600, "1 " + app::dict("hour_ago")},
                          {7200, "2 " + app::dict("hours_ago")},
                          {86399, "23 " + app::dict("hours_ago")},
                          {86400, "1 " + app::dict("day_ago")},
                          {6 * 86400, "6 " + app::dict("days_ago")},
                          {604799, "6 " + app::dict("days_ago")},
                          {604800, app::dict("more_than_one_week")},
                          {-1, ""}}) {
        // Clears whatever earlier calls logged, so that the comparison below sees only the line of
        // this one call.
        console.drain();
        EXPECT_EQ(app::timeToLastUpdate(now - c.ago), c.text) << c.ago;
        // The function also logs the text it returns, as exactly one line, even when that text is
        // empty.
        EXPECT_EQ(console.drain(), std::vector<std::string>{c.text}) << c.ago;
    }
}

TEST_F(UtilTest, TimeToLastUpdateInThai) {
    app::myapp.lang = "th";
    EXPECT_EQ(app::timeToLastUpdate(now - 3600), "1 ชั่วโมงที่แล้ว");
    EXPECT_EQ(app::timeToLastUpdate(now - 300), "5 นาทีที่แล้ว");
}

// ---- Distance ----

TEST_F(UtilTest, CalculateDistance) {
    // The order of arguments is both latitudes, then both longitudes, not point by point. Swapping
    // the middle two still compiles and gives a wrong distance.
    EXPECT_EQ(app::calculateDistance(13.75, 13.75, 100.5, 100.5), 0);
    // A missing coordinate gives 0, the same as two equal points, so the number alone can't tell
    // the two apart.
    EXPECT_EQ(app::calculateDistance(std::nullopt, 13.75, 100.5, 100.5), 0);
    // The text form does differ: a missing coordinate gives a bare "0", while equal points give a
    // zero with its unit, "0 ม." in Thai.
    EXPECT_EQ(app::calculateDistanceText(std::nullopt, 13.75, 100.5, 100.5), "0");
    // One degree of latitude on a sphere of 6367000 m.
    EXPECT_NEAR(app::calculateDistance(0, 1, 0, 0), 6367000 * M_PI / 180, 1e-6);
    // Bangkok (Victory Monument) to Chiang Mai, by the same formula: about 582 km.
    double d = app::calculateDistance(13.7649, 18.7883, 100.5383, 98.9853);
    EXPECT_NEAR(d, 582000, 2000);
    // Antipodes stay finite (the min(1, ...) guard).
    EXPECT_NEAR(app::calculateDistance(0, 0, 0, 180), 6367000 * M_PI, 1e-3);
}

TEST_F(UtilTest, DistantToUnit) {
    app::myapp.lang = "en";
    struct Case {
        double metres;
        std::string text;
    };
    // Built once while the language is English. After the switch to Thai below these strings no
    // longer apply, which is why the last checks use literal texts.
    const std::string m = " " + app::dict("meter"), km = " " + app::dict("km");
    // The unit is chosen before rounding: 999.96 is below 1000, so it stays in metres and shows
    // "1000", while 1000 itself becomes "1" kilometre. 1540 m is 1.54 km and rounds to "1.5". A
    // negative distance gives empty text.
    for (const Case& c : {Case{0, "0" + m},
                          {12.34, "12.3" + m},
                          {999.96, "1000" + m},
                          {999.94, "999.9" + m},
                          {1000, "1" + km},
                          {1540, "1.5" + km},
                          {2000, "2" + km},
                          {12345, "12.3" + km},
                          {-1, ""}})
        EXPECT_EQ(app::distantToUnit(c.metres), c.text) << c.metres;
    app::myapp.lang = "th";
    EXPECT_EQ(app::distantToUnit(1540), "1.5 กม.");
    EXPECT_EQ(app::calculateDistanceText(13.75, 13.75, 100.5, 100.5), "0 ม.");
}

// ---- Text ----

TEST_F(UtilTest, CharBytesByFirstByte) {
    struct Case {
        std::string text;
        int bytes;
    };
    // The first byte suggests the length, but the following bytes must be present and be
    // continuation bytes, so "\xE0\x41\x42" and the cut-off "\xE0\xB8" count as 1. Bytes that
    // can't begin a character, such as 0x80, 0xC1, 0xF5 and 0xFF, also count as 1, which lets a
    // scan step over them. The zero byte needs the std::string constructor because a literal would
    // end at it.
    for (const Case& c : {Case{"a", 1},
                          {"\x7f", 1},
                          {std::string(1, '\0'), 1},
                          {"é", 2},
                          {"ก", 3},
                          {"€", 3},
                          {"😀", 4},
                          {"\x80", 1},
                          {"\xC1\x81", 1},
                          {"\xF5\x80\x80\x80", 1},
                          {"\xFF", 1},
                          {"\xE0\x41\x42", 1},
                          {"\xE0\xB8", 1},
                          {"\xC3", 1}})
        EXPECT_EQ(app::utf8::charbytes(c.text, 0), c.bytes) << c.text;
    // At the end of the text the answer is 0, so a loop that steps by charbytes has to test the
    // position itself or it would never finish.
    EXPECT_EQ(app::utf8::charbytes("ab", 2), 0);
}

TEST_F(UtilTest, Utf8Len) {
    struct Case {
        std::string text;
        size_t length;
    };
    // Each broken byte counts as one character: "ก\xE0" is one three-byte character plus one stray
    // byte, so 2.
    for (const Case& c : {Case{"", 0},
                          {"abc", 3},
                          {"ภาษาไทย", 7},
                          {"a😀b", 3},
                          {"\xFF\xFE", 2},
                          {"ab\x80", 3},
                          {"\xE0\x41\x42", 3},
                          {"ก\xE0", 2}})
        EXPECT_EQ(app::utf8::len(c.text), c.length) << c.text;
}

TEST_F(UtilTest, Utf8Sub) {
    struct Case {
        std::string text;
        long first;
        long last;
        std::string result;
    };
    // Positions count characters from 1 and include both ends; negative ones count from the end,
    // with -1 as the last. A first position of 0 acts as 1, a last one beyond the text is clamped,
    // and a reversed range is empty. The literal is split after \xFF because the b would otherwise
    // be read as another hex digit.
    for (const Case& c : {Case{"abcdef", 2, 4, "bcd"},
                          {"abcdef", 1, -1, "abcdef"},
                          {"abcdef", -3, -1, "def"},
                          {"abcdef", 4, 2, ""},
                          {"abcdef", 0, 2, "ab"},
                          {"abcdef", 5, 100, "ef"},
                          {"abcdef", 1, 0, ""},
                          {"ภาษาไทย", 1, 3, "ภาษ"},
                          {"ภาษาไทย", -3, -1, "ไทย"},
                          {"", 1, 3, ""},
                          {"a\xFF"
                           "b",
                           2, 3,
                           "\xFF"
                           "b"}})
        EXPECT_EQ(app::utf8::sub(c.text, c.first, c.last), c.result) << c.text << " " << c.first;
    EXPECT_EQ(app::utf8::sub("abcdef", 3), "cdef");
}

TEST_F(UtilTest, CropText) {
    struct Case {
        std::string text;
        long maximum;
        std::string result;
    };
    // The limit counts code points, not bytes, and the two dots come on top of it, so a cropped
    // text has up to maximum + 2 characters. Thai vowel signs and tone marks count separately:
    // "เครื่" is already five.
    for (const Case& c : {Case{"abcdef", 6, "abcdef"},
                          {"abcdefg", 6, "abcdef.."},
                          {"", 3, ""},
                          {"ภาษาไทย", 7, "ภาษาไทย"},
                          {"ภาษาไทย", 3, "ภาษ.."},
                          {"เครื่องซักผ้า", 5, "เครื่.."},
                          {"abc", 0, ".."},
                          {"\xFF\xFF\xFF", 2, "\xFF\xFF.."}})
        EXPECT_EQ(app::cropText(c.text, c.maximum), c.result) << c.text << " " << c.maximum;
}

TEST_F(UtilTest, TextSplit) {
    using Parts = std::vector<std::string>;
    // Each character of the second argument separates by itself, and runs of separators never
    // produce empty parts, so "a,b;;c" gives three. Without that argument the text splits at
    // whitespace.
    EXPECT_EQ(app::textSplit("  1234 5678\t9012\n"), (Parts{"1234", "5678", "9012"}));
    EXPECT_EQ(app::textSplit(""), Parts{});
    EXPECT_EQ(app::textSplit("   "), Parts{});
    EXPECT_EQ(app::textSplit("a,b;;c", ",;"), (Parts{"a", "b", "c"}));
    EXPECT_EQ(app::textSplit("one", ","), Parts{"one"});
    EXPECT_EQ(app::textSplit("ก ข", " "), (Parts{"ก", "ข"}));
}

TEST_F(UtilTest, UrlEncode) {
    struct Case {
        std::string text;
        std::string encoded;
    };
    // Form encoding: a space becomes "+", so a real plus must become "%2B". A newline is sent as
    // carriage return plus line feed. Everything but ASCII letters, digits and the space is
    // escaped, even "-_.~", and a Thai letter is escaped byte by byte.
    for (const Case& c : {Case{"abc XYZ 019", "abc+XYZ+019"},
                          {"a&b=c", "a%26b%3Dc"},
                          {"line\nnext", "line%0D%0Anext"},
                          {"50%", "50%25"},
                          {"O'Neil", "O%27Neil"},
                          {"-_.~", "%2D%5F%2E%7E"},
                          {"ก", "%E0%B8%81"},
                          {"+", "%2B"},
                          {"", ""}})
        EXPECT_EQ(app::urlEncode(c.text), c.encoded) << c.text;
}

TEST_F(UtilTest, CreatePasswordIsSixCharactersOfTheAlphabet) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
    std::set<char> seen;
    std::set<std::string> passwords;
    // With even draws, the chance that a given one of the 36 characters is absent from all 3000 is
    // (35/36)^3000, roughly e^-84, so the coverage check below won't fail by bad luck.
    for (int i = 0; i < 500; ++i) {
        std::string password = app::createPassword();
        ASSERT_EQ(password.size(), 6u);
        for (char c : password) {
            ASSERT_NE(alphabet.find(c), std::string::npos) << password;
            seen.insert(c);
        }
        passwords.insert(password);
    }
    EXPECT_EQ(seen.size(), alphabet.size());  // 3000 draws reach every character
    EXPECT_GT(passwords.size(), 490u);        // 36^6 values: repeats are rare
}

// ---- print_r ----

TEST_F(UtilTest, PrintRDumpsNestedRecords) {
    json record = {
        {"Status", "success"},           {"count", 2},     {"ok", true}, {"wallet", {{"credit", 100.5}}},
        {"list", json::array({"a", 7})}, {"none", nullptr}};
    app::print_r(record);
    // The json object keeps its keys sorted, so the lines follow byte order, with the capital S
    // first, and not the order written above. A nested block is indented by the width of the text
    // before its brace: "  [list] => " is 12 characters, so its closing brace stands after 12
    // spaces and its entries after 14.
    std::vector<std::string> expected = {
        "{",
        "  [Status] => \"success\"",
        "  [count] => 2",
        "  [list] => {",
        "              [0] => \"a\"",
        "              [1] => 7",
        "            }",
        "  [none] => null",
        "  [ok] => true",
        "  [wallet] => {",
        "                [credit] => 100.5",
        "              }",
        "}",
    };
    EXPECT_EQ(console.drain(), expected);
}

TEST_F(UtilTest, PrintROfPlainValues) {
    app::print_r("text");
    app::print_r(5);
    app::print_r(json::object());
    // A plain value takes a single line indented by two spaces, with quotes around text only,
    // whereas an empty object still prints both braces on lines of their own.
    EXPECT_EQ(console.drain(), (std::vector<std::string>{"  \"text\"", "  5", "{", "}"}));
}

}  // namespace
