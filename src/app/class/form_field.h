// What a screen says about one field of a form, and the picker callbacks.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/color.h"
#include "engine/text.h"
#include "engine/text_field.h"

namespace app {

using json = nlohmann::json;

// Which members are read depends on the type (see each type's builder).
struct FieldDescription {
    std::string name;     // key in the result; its dictionary text names it in `please_fill_data`
    std::string title;    // label
    double x = 0, y = 0;  // left edge and vertical centre
    double w = 0, h = 0;
    double x1 = 0, x2 = 0;  // "line": its ends, at y + h / 2
    std::string pretext, placeholder;
    engine::InputType inputType = engine::InputType::Default;
    bool password = false;
    std::optional<engine::Color> color;  // entry text; dark grey when absent
    bool need = false;
    bool disable = false;  // "input": every edit is replaced by `pretext`
    std::string hint;      // "picker": shown until a row is chosen
    std::vector<std::string> pickerData;
    engine::TextAlign align = engine::TextAlign::Center;
    std::string item1, item2;  // "radio": the two choices
    json value1, value2, prefer;
};

// A picker's change callback: the chosen row (from 1) and the field's name.
using PickerChange = std::function<void(int row, const std::string& name)>;
// Called before a picker's wheel opens.
using PickerOpen = std::function<void()>;

}  // namespace app
