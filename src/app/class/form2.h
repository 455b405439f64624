// `form2`: the form the registration screen builds its fields with (bold input labels, large
// pickers, the main group left where it is after each input).
#pragma once
#include <memory>

#include "class/form.h"

namespace app::form2 {

std::shared_ptr<Form> newForm(std::shared_ptr<engine::DisplayObject> mainGroup);

}  // namespace app::form2
