// Picker fields and their wheel. They are held module-wide, as one form with pickers is in use at
// a time: a new form resets them, and the form that made them takes them with it when it goes.
#pragma once
#include <optional>
#include <string>

#include "class/form.h"

namespace app::picker {

void resetFor(const Form& form);
void forgetForm(const Form& form);
// The label, the coloured box with the hint, and a touch on the box opening the wheel.
void createPicker(Form& form, engine::Group& group, const FieldDescription& d, PickerChange onChange,
                  PickerOpen onOpen);
// Slides the open wheel away (and the main group back), choosing nothing.
void closeWheel();
// Adds each chosen row number under its field's name; answers the name of the first required
// picker left without a value instead.
std::optional<std::string> collectValues(json& result);

}  // namespace app::picker
