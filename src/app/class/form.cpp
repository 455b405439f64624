// The form: its group of fields, the order they were made in, radio switches and lines, the main
// group's slide, moving the entries out of sight and back, and the first look (`form`).
#include "class/form.h"

#include "class/form_picker.h"
#include "class/myapp.h"
#include "class/ui_text.h"
#include "engine/console.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/widgets/radio_switch.h"
#include "lib_console.h"
#include "lib_runtime.h"

namespace app {

namespace {
constexpr double kRadioSize = 20;
constexpr double kRadioDrop = 30;     // label to switches
constexpr double kRadioLabelGap = 8;  // switch to its label
constexpr double kRadioChoiceGap = 20;
constexpr double kHideShift = 3;  // screen widths
}  // namespace

// The main group's y is read once, here, and every later slide is measured from it, so the group
// must be at rest when the form is made. It is held weakly: the form does not keep the screen
// alive.
Form::Form(std::shared_ptr<engine::DisplayObject> mainGroup, const Variant& variant)
    : m_main(mainGroup),
      m_mainRestY(mainGroup ? mainGroup->y() : 0),
      m_variant(variant),
      m_group(engine::Group::create()) {
    picker::resetFor(*this);
}

Form::~Form() {
    picker::forgetForm(*this);
    // The slide moves the screen's group, which can outlive this form.
    m_slide.cancel();
}

void Form::createField(const FieldDescription& d, const std::string& type, PickerChange onChange,
                       PickerOpen onOpen) {
    // The place is taken before the type is looked at, so lines, pickers and even unknown types
    // use one up: a line followed by an input gives the input place 2.
    const int order = m_count++;
    if (type == "input") addInput(order, d);
    else if (type == "inputbox") addInputBox(order, d);
    else if (type == "picker")
        picker::createPicker(*this, *m_group, d, std::move(onChange), std::move(onOpen));
    else if (type == "radio") addRadio(d);
    else if (type == "line") addLine(d);
    else if (type != "explain")
        console().print("form: no field type \"" + type +
                        "\"; use input, inputbox, picker, radio, line or explain");
}

void Form::addRadio(const FieldDescription& d) {
    const engine::Color ink{0, 0, 0, 0.5f};
    auto label = newText(d.title, myapp.mainFontBold, 18, ink);
    label->setAnchor(0, 0.5);
    label->setPosition(d.x, d.y);
    m_group->insert(label);

    // The two switches share a group of their own, which is what makes them exclude each other.
    auto choices = engine::Group::create();
    m_group->insert(choices);
    const double y = d.y + kRadioDrop;
    double x = d.x;
    auto addChoice = [&](const std::string& item, const json& value) {
        engine::RadioSwitchOptions o;
        o.id = d.name;
        o.width = o.height = kRadioSize;
        // With no preference both switches start off, even if a choice's own value is null.
        o.initialSwitchState = !d.prefer.is_null() && value == d.prefer;
        auto sw = engine::RadioSwitch::create(rt(), o);
        sw->setPosition(x + kRadioSize / 2, y);
        sw->setTestName(item);
        choices->insert(sw);
        auto text = newText(item, myapp.mainFontBold, 18, ink);
        text->setAnchor(0, 0.5);
        text->setPosition(x + kRadioSize + kRadioLabelGap, y);
        m_group->insert(text);
        // The next choice starts after this label's measured width. From x = 20 the label sits at
        // 20 + 20 + 8 = 48; if it is 60 wide, the next switch starts at 48 + 60 + 20 = 128.
        x = text->x() + text->width() + kRadioChoiceGap;
        return sw;
    };
    auto first = addChoice(d.item1, d.value1);
    auto second = addChoice(d.item2, d.value2);
    // Stored by field name, so a second radio field with the same name replaces this record while
    // the first one's switches stay in the group.
    m_radios[d.name] = Radio{first, second, d.value1, d.value2};
}

void Form::addLine(const FieldDescription& d) {
    const double y = d.y + d.h / 2;
    auto line = engine::Line::create(d.x1, y, d.x2, y);
    line->setStrokeColor({1, 1, 1, 0.1f});
    m_group->insert(line);
}

void Form::hidePicker() { picker::closeWheel(); }

// Positions are computed from homeX and not from the current x, so hiding twice shifts once. On a
// stage 320 wide, an entry at 20 goes to 20 - 960 = -940. Labels and radio switches stay where
// they are.
void Form::hideInput() {
    const double shift = kHideShift * rt().stage().contentWidth();
    for (auto& [order, entry] : m_entries) entry.field->setX(entry.homeX - shift);
}

void Form::showInput() {
    for (auto& [order, entry] : m_entries) entry.field->setX(entry.homeX);
}

// The target is absolute: with a resting y of 0, `up` = 144 leads to -144 however far an earlier
// slide got, and `up` = 0 leads back to rest. The earlier slide is cancelled so that two do not
// drive the same y.
void Form::slideMainGroup(double up, int64_t ms) {
    auto main = m_main.lock();
    if (!main) return;
    m_slide.cancel();
    m_slide = rt().transitions().to(main, {.y = m_mainRestY - up, .time = ms});
}

namespace form {
// The form must be owned by a shared_ptr, because the text entries' listeners reach it through
// weak_from_this().
std::shared_ptr<Form> newForm(std::shared_ptr<engine::DisplayObject> mainGroup) {
    return std::make_shared<Form>(std::move(mainGroup), Form::Variant{
                                                            .lightInputLabel = true,
                                                            .slidesBackAfterInput = true,
                                                            .pickerLabelSize = 18,
                                                            .pickerWheelSize = 16,
                                                        });
}
}  // namespace form

}  // namespace app
