// Records (nlohmann::json): their size and a readable dump on the console.
#pragma once
#include <cstddef>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace app {

// The number of entries of an object or array; 0 for anything else.
std::size_t tablelength(const nlohmann::json& record);

// A number, or a numeric text such as "120.50" as the back-end sometimes sends; nothing for any
// other value (and for infinities).
std::optional<double> numberValue(const nlohmann::json& value);
// The number without its fraction as an int (2.9 -> 2, -2.9 -> -2); nothing when that lies
// outside int's range, as a far-off number from outside may.
std::optional<int> truncatedInt(double number);

// Writes the value to the console, one line per entry, nested records indented, texts in double
// quotes; array entries are numbered from 0 as C++ reaches them. A json value holds no shared
// references, so the "*" + identity line of a record met twice never occurs.
void print_r(const nlohmann::json& value);

}  // namespace app
