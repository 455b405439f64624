// An endpoint whose middle is slow password work, run off the request thread (PasswordWork):
// the handler reads and checks on the back-end's thread, then hands back the work and the rest.
#pragma once
#include <functional>
#include "sim/backend/call.h"

namespace sim::backend {

struct Staged {
    std::function<void()> work;         // touches neither the call nor the database
    std::function<json(Call&)> finish;  // back on the back-end's thread: writes and answers
};

}  // namespace sim::backend
