// Reading machine records.
#include "class/machine_record.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "lib_util_text.h"

namespace app {

using json = nlohmann::json;

// Reads single fields of a machine record leniently: a missing field or an unexpected type gives
// nothing or "" instead of an exception. recordNumber serves calculation and accepts numeric text,
// while recordShown passes the field to shownValue for display, where text stays as it came.
std::optional<double> recordNumber(const json& record, const char* field) {
    if (!record.is_object() || !record.contains(field)) return std::nullopt;
    const json& value = record[field];
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    std::string text = value.get<std::string>();
    size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    double number = 0;
    auto [end, error] = std::from_chars(text.data() + first, text.data() + last + 1, number);
    // from_chars stops at the first character that does not fit, so the end test turns away "12
    // kg"; isfinite turns away "inf" and "nan", which from_chars accepts.
    if (error != std::errc() || end != text.data() + last + 1 || !std::isfinite(number)) return std::nullopt;
    return number;
}

std::string recordShown(const json& record, const char* field) {
    if (!record.is_object() || !record.contains(field)) return "";
    return shownValue(record[field]);
}

std::string shownValue(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return value.dump();
    if (!value.is_number()) return "";
    double number = value.get<double>();
    // 2.0 shows as "2". The 1e15 bound keeps the cast within long long; larger values fall through
    // to %.14g.
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
        return std::to_string(static_cast<long long>(number));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.14g", number);
    return buffer;
}

std::string machineNumber(const json& record) {
    if (!record.is_object() || !record.contains("asset_name") || !record["asset_name"].is_string()) return "";
    return utf8::sub(record["asset_name"].get<std::string>(), 4);
}

}  // namespace app
