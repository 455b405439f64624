// Reading the member record.
#include "class/member_fields.h"

#include "class/myapp.h"

namespace app {

namespace {

// Builds the parameters that name the member in requests from the two records in `myapp`. fieldOf
// gives a copy, or null for a missing field or a record that is no object, so both builders work
// before any record has been loaded.
nlohmann::json fieldOf(const nlohmann::json& record, const char* name) {
    if (!record.is_object()) return nullptr;
    auto found = record.find(name);
    return found == record.end() ? nlohmann::json() : *found;
}

nlohmann::json memberField(const char* name) { return fieldOf(myapp.MemberInfo, name); }

}  // namespace

nlohmann::json memberIdAndType() {
    return {{"mem_id", memberField("mb_mem_id")}, {"mem_type", memberField("member_type")}};
}

nlohmann::json memberReadParams(const char* idField) {
    return {{"mem_id", fieldOf(myapp.userInfo, idField)},
            {"mem_token", myapp.session_token ? nlohmann::json(*myapp.session_token) : nlohmann::json()},
            {"member_type", fieldOf(myapp.userInfo, "mem_type")}};
}

}  // namespace app
