// Money and number formats: thousands groups, one-decimal rounding, number texts.
#pragma once
#include <string>

namespace app {

// The whole part, rounded down, grouped by ",": 1234567.89 -> "1,234,567". A negative number
// is written as "-" and the grouped whole part of its size (-1234.5 -> "-1,234").
std::string format_thousand(double number);
// The grouped whole part, then "." and two decimals, the decimals left out when they are "00":
// 1234.5 -> "1,234.50", 1000 -> "1,000", 999.999 -> "999" (the whole part is never carried up).
std::string format_thousand_float(double number);
// The same of a numeric text ("1234.5"); "" when the text is not a number.
std::string format_thousand_float(const std::string& numericText);

// Rounded to one decimal, halves up: floor(n * 10 + 0.5) * 0.1.
double roundToFirstDecimal(double number);
// The number with up to 14 significant digits and no trailing zeros: 1.5000000000000002 -> "1.5",
// 2 -> "2", 1e15 -> "1e+15".
std::string numberText(double number);

}  // namespace app
