// Text entries of the form: the single-line "input" with its floating label, and the multi-line
// "inputbox"; both slide the main group up so the keyboard leaves them in sight.
#include "class/form.h"

#include "class/myapp.h"
#include "class/ui_text.h"
#include "engine/runtime.h"
#include "lib_runtime.h"

namespace app {

namespace {
constexpr engine::Color kDarkGrey{0.25f, 0.25f, 0.25f, 1};
constexpr double kSlideShare = 0.3;  // of the screen height
constexpr int64_t kSlideMs = 300;
constexpr double kFloatRise = 10;  // a floating label's lower edge above its resting centre

// The height a single line of the font needs.
double fittedHeight(const std::string& font, double size) {
    return newText("Ag", font, size, kDarkGrey)->height();
}

bool inLowerHalf(const engine::DisplayObject& object) {
    auto b = object.contentBounds();
    return b.y + b.height / 2 > rt().stage().contentHeight() / 2;
}
}  // namespace

void Form::addInput(int order, const FieldDescription& d) {
    const bool light = m_variant.lightInputLabel;
    auto label = newText(d.title, light ? myapp.mainFont : myapp.mainFontBold, light ? 20 : 14,
                         {0, 0, 0, 0.5f}, engine::TextAlign::Left);
    label->setAnchor(0, 0.5);
    label->setPosition(d.x, d.y);
    m_group->insert(label);

    const double fontSize = d.password ? 26 : 22;
    auto field = rt().natives().newTextField(d.x, d.y, d.w, fittedHeight(myapp.mainFont, fontSize));
    field->setAnchor(0, 0.5);
    field->setHasBackground(false);
    field->setTextColor(d.color.value_or(kDarkGrey));
    field->setFontSize(fontSize);
    field->setFont(rt().assets().fontFace(myapp.mainFont));
    field->setSecure(d.password);
    field->setInputType(d.inputType);
    field->setPlaceholder(d.placeholder);
    field->setText(d.pretext);
    field->setTestName(d.name);
    field->setInputListener([weak = weak_from_this(), order](const engine::InputEvent& e) {
        if (auto self = weak.lock()) self->onInput(order, e);
    });
    m_group->insert(field);

    auto& entry = m_entries[order] = Entry{d, field, label, d.x};
    // Starting text would sit on the label: it floats from the start then.
    if (!d.pretext.empty()) floatLabel(entry, true);
}

void Form::addInputBox(int order, const FieldDescription& d) {
    auto label = newText(d.title, myapp.mainFontBold, 18, {0, 0, 0, 0.5f}, engine::TextAlign::Left);
    label->setAnchor(0, 0.5);
    label->setPosition(d.x, d.y);
    m_group->insert(label);

    auto box = rt().natives().newTextBox(d.x, d.y + 10, d.w, d.h);
    box->setAnchor(0, 0);
    box->setHasBackground(false);
    box->setTextColor(d.color.value_or(kDarkGrey));
    box->setInputType(d.inputType);
    box->setPlaceholder(d.placeholder);
    box->setText(d.pretext);
    box->setTestName(d.name);
    // Wherever the box lies, and it stays up afterwards.
    box->setInputListener([weak = weak_from_this()](const engine::InputEvent& e) {
        auto self = weak.lock();
        if (self && e.phase == engine::InputPhase::Began)
            self->slideMainGroup(kSlideShare * rt().stage().contentHeight(), kSlideMs);
    });
    m_group->insert(box);
    m_entries[order] = Entry{d, box, nullptr, d.x};
}

void Form::floatLabel(Entry& entry, bool floating) {
    auto& label = *entry.label;
    const bool light = m_variant.lightInputLabel;
    const double y = entry.description.y;
    if (floating) {
        label.setFontSize(light ? 16 : 12);
        label.setAnchorY(1);
        label.setY(y - kFloatRise);
    } else {
        label.setFontSize(light ? 20 : 14);
        label.setAnchorY(0.5);
        label.setY(y);
    }
}

void Form::onInput(int order, const engine::InputEvent& e) {
    auto it = m_entries.find(order);
    if (it == m_entries.end()) return;
    Entry& entry = it->second;
    const auto& d = entry.description;
    auto& field = *entry.field;
    auto& natives = rt().natives();
    switch (e.phase) {
        case engine::InputPhase::Began:
            if (d.disable) field.setText(d.pretext);
            if (field.text().empty()) floatLabel(entry, true);
            if (inLowerHalf(field)) slideMainGroup(kSlideShare * rt().stage().contentHeight(), kSlideMs);
            break;
        case engine::InputPhase::Editing:
            if (d.disable) field.setText(d.pretext);
            break;
        case engine::InputPhase::Submitted:
        case engine::InputPhase::Ended:
            if (field.text().empty()) floatLabel(entry, false);
            // Only the field that has the keyboard closes it: focus moving on is the next field's.
            if (natives.keyboardFocus() == entry.field) natives.setKeyboardFocus(nullptr);
            if (e.phase == engine::InputPhase::Ended && m_variant.slidesBackAfterInput)
                slideMainGroup(0, kSlideMs);
            break;
    }
}

}  // namespace app
