// The machine record as the back-end lists it: fields that come as a number or as text holding
// a number, and the machine number shown everywhere.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

// The field as a number: a number, or a text that holds one entirely ("2", " 3.5"); nothing for
// anything else or a missing field.
std::optional<double> recordNumber(const nlohmann::json& record, const char* field);
// A value as it is shown: a text as it comes, a whole number without decimals, another number
// with up to 14 significant digits; "" for anything else.
std::string shownValue(const nlohmann::json& value);
// The record's field as shownValue shows it; "" when it is missing.
std::string recordShown(const nlohmann::json& record, const char* field);
// The name from its fourth character to its end: "W01007" shows 007.
std::string machineNumber(const nlohmann::json& record);

}  // namespace app
