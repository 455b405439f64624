// Fields of the member record `myapp.MemberInfo` as the member pages send them.
#pragma once
#include <nlohmann/json.hpp>

namespace app {

// The field as the record holds it; null (left out of a request) when the record lacks it.
nlohmann::json memberField(const char* name);
// `mem_id` = `mb_mem_id` and `mem_type` = `member_type`, which the member pages' requests carry.
nlohmann::json memberIdAndType();

}  // namespace app
