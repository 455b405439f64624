// The member record `myapp.MemberInfo` and the sign-in record as the member pages' requests name
// the member.
#pragma once
#include <nlohmann/json.hpp>

namespace app {

// `mem_id` = `mb_mem_id` and `mem_type` = `member_type`, which the member pages' requests carry; a
// field the record lacks is null, which leaves it out of the request.
nlohmann::json memberIdAndType();
// The member read of the member pages: `mem_id` = the sign-in record's field `idField`
// ("member_id" or "mem_id", the same member), `mem_token` = the member token, `member_type` = the
// sign-in record's `mem_type`.
nlohmann::json memberReadParams(const char* idField);

}  // namespace app
