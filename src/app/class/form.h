// Form fields: a form to which a screen adds labelled fields one by one ("input", "inputbox",
// "picker", "radio", "line", "explain"), which keeps a focused field above the keyboard by sliding
// the screen's main group, checks the entries and hands back one record of values. `form2` and
// `form` build the same form in two looks.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "class/form_field.h"
#include "engine/forward.h"
#include "engine/transitions.h"

namespace app {

class Form : public std::enable_shared_from_this<Form> {
public:
    // Where the two looks differ.
    struct Variant {
        bool lightInputLabel;       // input label in `mainFont` 20 (16 floating), not `mainFontBold` 14 (12)
        bool slidesBackAfterInput;  // the main group returns when an input's editing ends
        double pickerLabelSize;     // also the size of `done`
        double pickerWheelSize;
    };
    // A fresh form over the screen's main group (the group that slides); resets the pickers.
    Form(std::shared_ptr<engine::DisplayObject> mainGroup, const Variant& variant);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Builds a field of `type` into the form's group; every call takes the next place in the order.
    // A picker's callbacks replace those of the pickers made before: the latest serve every picker.
    void createField(const FieldDescription& field, const std::string& type, PickerChange onChange = {},
                     PickerOpen onOpen = {});
    std::shared_ptr<engine::Group> getObject() const { return m_group; }
    // Checks the entries; calls back with the values, or shows the first failure in an alert.
    void verifyForm(const std::function<void(const json& values)>& callback) const;
    void hidePicker();
    // Moves every text entry three screen widths to the left, and back.
    void hideInput();
    void showInput();

    // The main group to its resting place less `up`, in `ms`.
    void slideMainGroup(double up, int64_t ms);
    const Variant& variant() const { return m_variant; }

private:
    struct Entry {
        FieldDescription description;
        std::shared_ptr<engine::TextField> field;
        std::shared_ptr<engine::Text> label;  // "input" only
        double homeX = 0;
    };
    struct Radio {
        std::shared_ptr<engine::RadioSwitch> first, second;
        json value1, value2;
    };

    void addInput(int order, const FieldDescription& d);
    void addInputBox(int order, const FieldDescription& d);
    void addRadio(const FieldDescription& d);
    void addLine(const FieldDescription& d);
    void onInput(int order, const engine::InputEvent& e);
    void floatLabel(Entry& entry, bool floating);

    std::weak_ptr<engine::DisplayObject> m_main;
    double m_mainRestY = 0;
    engine::Transition m_slide;
    Variant m_variant;
    std::shared_ptr<engine::Group> m_group;
    std::map<int, Entry> m_entries;
    std::map<std::string, Radio> m_radios;
    int m_count = 1;
};

// The form's e-mail test: somewhere in the text a run of ASCII letters, digits and ".%+-", "@",
// another such run, ".", and two ASCII letters or digits.
bool passesEmailTest(const std::string& text);

namespace form {
// The first look: light input labels, the main group back after each input, smaller pickers.
std::shared_ptr<Form> newForm(std::shared_ptr<engine::DisplayObject> mainGroup);
}  // namespace form

}  // namespace app
