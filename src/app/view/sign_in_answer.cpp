// Reading sign-in answers and keeping the credentials.
#include "view/sign_in_answer.h"

#include "class/db.h"
#include "class/myapp.h"
#include "lib_api.h"

namespace app {

// Reads back-end answers defensively and acts on a sign-in that worked. The readers test the JSON
// type before taking a value, so a malformed answer ends in false, nullptr or "" and not in an
// exception. The first two and the last two build on each other: a record is looked for only after
// the status matches, and the message is read like other text fields.
bool hasStatus(const nlohmann::json& answer, const char* status) {
    if (!answer.is_object()) return false;
    auto found = answer.find("Status");
    return found != answer.end() && *found == status;
}

const nlohmann::json* successRecord(const nlohmann::json& answer) {
    if (!hasStatus(answer, "success")) return nullptr;
    auto values = answer.find("ResultValues");
    if (values == answer.end() || !values->is_array() || values->empty() || !(*values)[0].is_object())
        return nullptr;
    // Points into `answer` itself, so the result is valid only while that answer lives unchanged.
    return &(*values)[0];
}

std::string textOf(const nlohmann::json& record, const char* field) {
    auto value = record.find(field);
    return value != record.end() && value->is_string() ? value->get<std::string>() : "";
}

std::string messageOf(const nlohmann::json& answer) {
    return answer.is_object() ? textOf(answer, "Message") : "";
}

std::string refusalOf(const nlohmann::json& answer) {
    return hasStatus(answer, "success") ? "" : messageOf(answer);
}

void storeCredentials(const std::string& memberToken, const nlohmann::json& memberType,
                      const std::string& username, const std::string& password) {
    auto& store = db();
    store.SET_DATA("member_token", memberToken);
    // Integers are tested first because is_number() is true for them too: 3 is stored as int64_t,
    // 3.5 as double.
    if (memberType.is_number_integer()) store.SET_DATA("member_type", memberType.get<int64_t>());
    else if (memberType.is_number()) store.SET_DATA("member_type", memberType.get<double>());
    else if (memberType.is_string()) store.SET_DATA("member_type", memberType.get<std::string>());
    store.SET_DATA("member_username", username);
    store.SET_DATA("member_pass", password);
}

void followAppLanguage(const nlohmann::json& record) {
    if (!record.is_object()) return;
    auto lang = record.find("lang");
    // A missing or non-text `lang` counts as different and is reported too.
    if (lang != record.end() && lang->is_string() && *lang == myapp.lang) return;
    api::inputLang({{"mem_id", record.value("mem_id", nlohmann::json())}, {"lang", myapp.lang}}, {});
}

}  // namespace app
