// Dates and clocks: Thai and English dates, countdown clocks, "how long ago".
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace app {

// The wall clock (seconds since 1970) that the clocks below read; start-up installs the
// engine's, tests their own. nullptr goes back to the system clock.
void setWallClock(std::function<double()> clock);
double wallNow();

// With lang "th" the Buddhist year (year + 543) without its first two digits ("2020" -> "63"),
// otherwise the year without its first two digits ("2020" -> "20"); "" for a year that is no
// number (Thai) or shorter than three digits.
std::string formatYear(int year);
std::string formatYear(const std::string& year);

// The parts of a "YYYY-MM-DD HH:MM:SS" text as the screens show them. Parts of a date or time
// that does not have this form are "".
struct DateTimeText {
    std::string date;      // day without leading zero: "4"
    std::string month;     // dict("m" + MM)
    std::string year;      // "th": formatYear ("63"); else the year as written ("2020")
    std::string fullyear;  // "th": the Buddhist year ("2563"); else the year as written
    std::string time;      // HH + ":" + MM + dict("time_unit")
    std::string fullTime;  // "HH:MM:SS" as written
};
DateTimeText getDateTimeFormat(const std::string& text);

// A clock of whole seconds since `start`: counting up with mode "counter" or "counter2", else
// counting down from `duration`. "MM:SS" below an hour, else "H:MM:SS"; a value below zero
// shows "00:00".
std::string counterToClock(double start, double duration, std::string_view mode = {});

// How long ago `moment` was ("1 hour ago", "5 minutes ago" in the app's language); "" for a
// moment in the future. The result is also written to the console.
std::string timeToLastUpdate(double moment);

}  // namespace app
