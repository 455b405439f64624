// Record size and the print_r dump.
#include "lib_util_record.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/console.h"
#include "lib_console.h"
#include "lib_util_text.h"

namespace app {
namespace {

// Dumps json values to the shared console, and also sizes records and reads numbers out of loosely
// typed ones. print_r writes the outer braces and hands objects and arrays to this recursive
// helper, which writes one line per entry and calls itself for nested records with a wider indent.
// The size and number helpers keep no state and answer with 0 or nothing when the value's type
// does not suit.
void printEntries(const nlohmann::json& record, const std::string& indent, engine::Console& out) {
    for (auto it = record.begin(); it != record.end(); ++it) {
        std::string name = record.is_array() ? std::to_string(std::distance(record.begin(), it)) : it.key();
        const nlohmann::json& value = it.value();
        std::string head = indent + "[" + name + "] => ";
        if (value.is_structured()) {
            out.print(head + "{");
            // A key of n characters makes a head n + 6 wide, so for "ab" the braces stand 8
            // columns in and the entries 10.
            printEntries(value, indent + std::string(utf8::len(name) + 8, ' '), out);
            out.print(indent + std::string(utf8::len(name) + 6, ' ') + "}");
        } else if (value.is_string()) {
            out.print(head + "\"" + value.get<std::string>() + "\"");
        } else {
            out.print(head + value.dump());
        }
    }
}

}  // namespace

// The guard matters because size() of a json text or number is 1, not 0.
std::size_t tablelength(const nlohmann::json& record) { return record.is_structured() ? record.size() : 0; }

void print_r(const nlohmann::json& value) {
    engine::Console& out = console();
    if (value.is_structured()) {
        out.print("{");
        printEntries(value, "  ", out);
        out.print("}");
    } else if (value.is_string()) {
        out.print("  \"" + value.get<std::string>() + "\"");
    } else {
        out.print("  " + value.dump());
    }
}

std::optional<double> numberValue(const nlohmann::json& value) {
    double number = 0;
    if (value.is_number()) {
        number = value.get<double>();
    } else if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        const char* end = text.data() + text.size();
        // The whole text must be consumed: "12 baht" stops early and gives nothing, as does an
        // out-of-range "1e999".
        auto result = std::from_chars(text.data(), end, number);
        if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // from_chars also accepts "inf" and "nan", which are turned away here.
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<int> truncatedInt(double number) {
    constexpr double kBelow = static_cast<double>(std::numeric_limits<int>::min()) - 1;
    constexpr double kAbove = static_cast<double>(std::numeric_limits<int>::max()) + 1;
    if (!(number > kBelow && number < kAbove)) return std::nullopt;
    return static_cast<int>(number);
}

}  // namespace app
