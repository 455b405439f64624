// What the login and registration screens read from a back-end answer, and the credentials they
// keep for automatic sign-in.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace app {

// True when the answer is a record whose `Status` is `status`.
bool hasStatus(const nlohmann::json& answer, const char* status);
// The first record of `ResultValues` of a "success" answer, or nullptr when the answer is not a
// success or carries no record.
const nlohmann::json* successRecord(const nlohmann::json& answer);
// The record's field when it is a text, else "".
std::string textOf(const nlohmann::json& record, const char* field);
// The answer's `Message`, "" when it has none.
std::string messageOf(const nlohmann::json& answer);
// Why the server refused: the `Message` of an answer that is not a success; "" for a success
// whose records could not be read, whose message tells of what did not happen.
std::string refusalOf(const nlohmann::json& answer);

// After a successful sign-in: when the record's `lang` differs from the app's `lang`, tells the
// back-end the app's language (`inputLang`, answer not read), so that its texts follow the app.
void followAppLanguage(const nlohmann::json& record);

// Stores "member_token", "member_type", "member_username" and "member_pass". A member type that
// is neither a number nor a text is not written.
void storeCredentials(const std::string& memberToken, const nlohmann::json& memberType,
                      const std::string& username, const std::string& password);

}  // namespace app
