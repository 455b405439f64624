// The member record `myapp.MemberInfo` as the member pages' requests name the member.
#pragma once
#include <nlohmann/json.hpp>

namespace app {

// `mem_id` = `mb_mem_id` and `mem_type` = `member_type`, which the member pages' requests carry; a
// field the record lacks is null, which leaves it out of the request.
nlohmann::json memberIdAndType();

}  // namespace app
