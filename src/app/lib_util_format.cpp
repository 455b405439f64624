// Money and number formats.
#include "lib_util_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace app {
namespace {

// The decimal digits of a whole, non-negative number, grouped by ",".
std::string groupedWhole(double whole) {
    // The largest double has 309 digits before the point, so 400 characters hold any finite value
    // in fixed notation.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
    std::string_view digits(buffer, static_cast<size_t>(result.ptr - buffer));
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: in 1234567 at i
        // = 1 (six left) and i = 4 (three left). The test on i keeps 123 from becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

std::string format_thousand(double number) {
    if (!std::isfinite(number)) return "";
    double whole = std::floor(std::fabs(number));
    std::string text = groupedWhole(whole);
    // The sign needs a whole part above 0, so -0.5 gives "0" and not "-0".
    return number < 0 && whole > 0 ? "-" + text : text;
}

std::string format_thousand_float(double number) {
    if (!std::isfinite(number)) return "";
    double size = std::fabs(number);
    double whole = std::floor(size);
    // The decimals are the fraction printed to two places; a fraction that rounds to "1.00"
    // gives "00" and does not carry into the whole part (999.999 -> "999").
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, "%.2f", size - whole);
    // Skips the leading digit and the point: for 1234.5 the buffer holds "0.50" and "50" remains.
    std::string decimals(fraction + 2, 2);
    std::string text = groupedWhole(whole);
    if (decimals != "00") text += "." + decimals;
    // Looks at the printed result, not the number: -0.004 gives "0", while -0.5 keeps its sign as
    // "-0.50".
    bool zero = whole == 0 && decimals == "00";
    return number < 0 && !zero ? "-" + text : text;
}

std::string format_thousand_float(const std::string& numericText) {
    size_t begin = numericText.find_first_not_of(" \t");
    size_t end = numericText.find_last_not_of(" \t");
    if (begin == std::string::npos) return "";
    const char* first = numericText.data() + begin;
    const char* last = numericText.data() + end + 1;
    // `std::from_chars` does not accept a leading plus sign.
    if (*first == '+') ++first;
    double value = 0;
    auto result = std::from_chars(first, last, value);
    // The whole text must be used up, so "12abc" gives "", as does a value out of range.
    if (result.ec != std::errc() || result.ptr != last) return "";
    return format_thousand_float(value);
}

// Halves go towards positive infinity: 0.25 gives 0.3 and -0.25 gives -0.2. Multiplying by 0.1 can
// leave a tiny excess (3 * 0.1 is 0.30000000000000004), which the 14 digits of `numberText` hide.
double roundToFirstDecimal(double number) { return std::floor(number * 10 + 0.5) * 0.1; }

std::string numberText(double number) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14g", number);
    std::string text(buffer);
    return text == "-0" ? "0" : text;
}

}  // namespace app
