// Dates in Thai and English, countdown clocks and "how long ago" texts.
#include "lib_util_time.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "class/myapp.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "lib_console.h"
#include "lib_language.h"

namespace app {
namespace {

// Turns dates and moments into display texts, using the app's language and one replaceable wall
// clock. The clock is kept in this function's static, where an empty function means the engine's
// system time; the countdown and "how long ago" texts read it through wallNow. Date texts are cut
// into digit runs and checked before any part is filled in, so malformed input leaves empty
// fields. Words come from the dictionary at call time, so a language change affects later calls
// only.
std::function<double()>& wallClock() {
    static std::function<double()> clock;
    return clock;
}

constexpr int kBuddhistEraOffset = 543;

// Accepts only a complete run of digits that fits a long; leading zeros are fine ("04" is 4),
// while signs, spaces and empty text give nothing.
std::optional<long> wholeNumber(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    long value = 0;
    auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || value < 0)
        return std::nullopt;
    return value;
}

std::string withoutFirstTwo(const std::string& text) { return text.size() > 2 ? text.substr(2) : ""; }

// Whole seconds of a finite moment or span, held within 2^53 (what a double counts exactly), so
// that far-off values from outside make far-off clocks and never overflow a difference.
int64_t wholeSeconds(double seconds) {
    constexpr double kLimit = 9007199254740992.0;
    return static_cast<int64_t>(std::clamp(std::floor(seconds), -kLimit, kLimit));
}

// Whole seconds from `then` to `now`, as the clocks count them.
int64_t wholeSecondsBetween(double then, double now) { return wholeSeconds(now) - wholeSeconds(then); }

std::string twoDigits(int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// "YYYY-MM-DD" as its three digit runs, or nothing.
struct DateParts {
    std::string_view year, month, day;
};
// The parts are views into the caller's text and must not outlive it. Callers may dereference
// wholeNumber on any part, since all three were checked here.
std::optional<DateParts> splitDate(std::string_view text) {
    size_t first = text.find('-');
    // A missing first dash carries npos over, so one test covers both dashes.
    size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    DateParts parts{text.substr(0, first), text.substr(first + 1, second - first - 1),
                    text.substr(second + 1)};
    if (!wholeNumber(parts.year) || !wholeNumber(parts.month) || !wholeNumber(parts.day)) return std::nullopt;
    return parts;
}

}  // namespace

void setWallClock(std::function<double()> clock) { wallClock() = std::move(clock); }

double wallNow() {
    const auto& clock = wallClock();
    return clock ? clock() : engine::Clock::systemWallSeconds();
}

std::string formatYear(int year) { return formatYear(std::to_string(year)); }

std::string formatYear(const std::string& year) {
    if (myapp.lang != "th") return withoutFirstTwo(year);
    auto value = wholeNumber(year);
    if (!value) return "";
    // For 2020 the sum is 2563, which leaves "63".
    return withoutFirstTwo(std::to_string(*value + kBuddhistEraOffset));
}

DateTimeText getDateTimeFormat(const std::string& text) {
    DateTimeText parts;
    std::string_view all(text);
    size_t space = all.find(' ');
    // Without a space, npos makes the whole text the date part and the time stays empty.
    std::string_view datePart = all.substr(0, space);
    std::string_view timePart = space == std::string_view::npos ? std::string_view() : all.substr(space + 1);
    bool thai = myapp.lang == "th";

    if (auto date = splitDate(datePart)) {
        parts.date = std::to_string(*wholeNumber(date->day));
        // The month keeps its leading zero, so January looks up "m01", whereas the day goes
        // through a number to lose its own.
        parts.month = dict("m" + std::string(date->month));
        std::string year(date->year);
        parts.year = thai ? formatYear(year) : year;
        parts.fullyear = thai ? std::to_string(*wholeNumber(year) + kBuddhistEraOffset) : year;
    }
    size_t colon = timePart.find(':');
    if (colon != std::string_view::npos) {
        std::string_view hours = timePart.substr(0, colon);
        // Without a second colon the length is still huge, and substr cuts it to the rest, so
        // "10:05" works too.
        std::string_view minutes = timePart.substr(colon + 1, timePart.find(':', colon + 1) - colon - 1);
        if (wholeNumber(hours) && wholeNumber(minutes)) {
            parts.time = std::string(hours) + ":" + std::string(minutes) + dict("time_unit");
            parts.fullTime = std::string(timePart);
        }
    }
    return parts;
}

std::string counterToClock(double start, double duration, std::string_view mode) {
    double now = wallNow();
    if (!std::isfinite(start) || !std::isfinite(duration) || !std::isfinite(now)) return "00:00";
    int64_t elapsed = wholeSecondsBetween(start, now);
    bool countingUp = mode == "counter" || mode == "counter2";
    int64_t value = countingUp ? elapsed : wholeSeconds(duration) - elapsed;
    if (value < 0) value = 0;
    int64_t hours = value / 3600, minutes = value / 60 % 60, seconds = value % 60;
    std::string clock = twoDigits(minutes) + ":" + twoDigits(seconds);
    return hours == 0 ? clock : std::to_string(hours) + ":" + clock;
}

std::string timeToLastUpdate(double moment) {
    double now = wallNow();
    std::string text;
    if (std::isfinite(moment) && std::isfinite(now)) {
        int64_t d = wholeSecondsBetween(moment, now);
        auto count = [](int64_t n, const char* one, const char* many) {
            return n == 1 ? "1 " + dict(one) : std::to_string(n) + " " + dict(many);
        };
        // Each later rule that matches replaces the text of an earlier one.
        if (d == 0) text = dict("this_moment");
        if (d > 0 && d < 60) text = std::to_string(d) + " " + dict("seconds_ago");
        // Whole division picks the unit: 90000 seconds are 1500 minutes and 25 hours, both outside
        // their limits, but 1 day, so the day text is used.
        if (int64_t m = d / 60; m > 0 && m < 60) text = count(m, "minute_ago", "minutes_ago");
        if (int64_t h = d / 3600; h > 0 && h < 24) text = count(h, "hour_ago", "hours_ago");
        if (int64_t n = d / 86400; n > 0 && n < 7) text = count(n, "day_ago", "days_ago");
        // This starts at exactly seven days (604800 seconds), where the day rule stops.
        if (d / 604800 > 0) text = dict("more_than_one_week");
    }
    console().print(text);
    return text;
}

}  // namespace app
