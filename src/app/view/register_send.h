// Sending a checked registration form to the back-end and signing the new member in.
#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "app/forward.h"
#include "requests.h"

namespace app {

// `values` by field name, as the form hands them back. An answer that arrives after `form` (the
// showing that sent it) is gone only hides the activity indicator.
Request sendRegistration(const nlohmann::json& values, std::weak_ptr<Form> form);

}  // namespace app
