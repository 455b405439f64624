// Reading the member record.
#include "class/member_fields.h"

#include "class/myapp.h"

namespace app {

namespace {

nlohmann::json memberField(const char* name) {
    const auto& member = myapp.MemberInfo;
    if (!member.is_object()) return nullptr;
    auto found = member.find(name);
    return found == member.end() ? nlohmann::json() : *found;
}

}  // namespace

nlohmann::json memberIdAndType() {
    return {{"mem_id", memberField("mb_mem_id")}, {"mem_type", memberField("member_type")}};
}

}  // namespace app
