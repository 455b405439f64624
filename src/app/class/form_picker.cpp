// Picker fields: the box that opens a wheel sliding up from the bottom edge, and `done`, which
// writes the chosen row into the box and reports it.
#include "class/form_picker.h"

#include <vector>

#include "class/myapp.h"
#include "class/ui_text.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/widgets/picker_wheel.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "touch_end.h"

namespace app::picker {

namespace {
// Keeps the current form's picker fields in one module-wide record and runs the one wheel that can
// be open for them. createPicker registers a field and arms its box. A touch on the box leads to
// openWheel, which remembers that field as the opener, and `done` goes through choose to
// closeWheel, the box text and the change callback. Chosen row numbers stay in the fields until
// collectValues copies them out. resetFor has to run before a new form's first createPicker, or
// the earlier form's fields would still be collected.
constexpr double kWheelHeight = 222;
constexpr double kClosedDrop = 111;  // how far below the bottom edge a closing wheel goes
constexpr double kColumnWidth = 280;
constexpr double kLabelGap = 15;   // label's right edge to the box
constexpr double kDoneInset = 16;  // from the screen's right edge
constexpr engine::Color kLightBlue{0.25f, 0.6f, 1, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};

// `value` is a row number counted from 1 and stays empty until a first choice. The box text cannot
// tell this, as it shows the hint before a choice.
struct PickerField {
    FieldDescription description;
    std::weak_ptr<engine::Text> boxText;
    std::weak_ptr<engine::DisplayObject> label;
    std::optional<int> value;
};

// `fields` is the lasting owner of the picker fields; the boxes' touch handlers and `opener` hold
// them weakly, so replacing the state disarms them all.
struct State {
    const Form* owner = nullptr;  // identity only
    std::weak_ptr<Form> form;
    std::vector<std::shared_ptr<PickerField>> fields;
    std::weak_ptr<engine::Group> wheel;  // the open wheel with its `done`
    std::weak_ptr<PickerField> opener;
    PickerChange onChange;
    PickerOpen onOpen;
};
State g;

// Takes the wheel away at once, without the slide and without moving the main group back.
void removeWheel() {
    if (auto wheel = g.wheel.lock()) wheel->removeSelf();
    g.wheel.reset();
}

void choose(const std::shared_ptr<engine::Group>& holder, engine::PickerWheel& wheel) {
    // closeWheel clears g.wheel before its slide starts, so a second tap on `done` during those
    // 200 ms fails this test and reports nothing twice.
    if (g.wheel.lock() != holder) return;  // already closing
    auto field = g.opener.lock();
    auto values = wheel.values();
    closeWheel();
    if (!field || values.empty() || values[0].index < 1) return;  // an empty wheel chooses nothing
    if (auto box = field->boxText.lock()) {
        box->setText(values[0].value);
        box->setColor(kWhite);
    }
    // Stored before the callback runs, so a callback that calls collectValues already finds the
    // new choice.
    field->value = values[0].index;
    if (g.onChange) {
        // A copy is called because the callback may replace the state, which would destroy the
        // function while it runs.
        auto onChange = g.onChange;
        onChange(values[0].index, field->description.name);
    }
}

void openWheel(const std::shared_ptr<PickerField>& field) {
    if (g.onOpen) {
        auto onOpen = g.onOpen;
        onOpen();
    }
    removeWheel();
    // Looked up only after onOpen, which could have replaced the state.
    auto form = g.form.lock();
    if (!form) return;
    const auto& variant = form->variant();
    auto& runtime = rt();
    const double W = runtime.stage().contentWidth(), H = runtime.stage().contentHeight();

    auto holder = engine::Group::create();
    holder->setPosition(0, H);
    engine::PickerWheelOptions o;
    o.columns = {{field->description.pickerData, 1, field->description.align, kColumnWidth}};
    o.width = W;
    o.height = kWheelHeight;
    o.font = myapp.mainFontBold;
    o.fontSize = variant.pickerWheelSize;
    auto wheel = engine::PickerWheel::create(runtime, o);
    wheel->setAnchor(0, 0);
    wheel->setTestName("picker");
    holder->insert(wheel);

    auto done = newText(dict("done"), myapp.mainFontBold, variant.pickerLabelSize, kLightBlue);
    // The bottom right corner lies on the wheel's top edge, so `done` stands above the wheel.
    done->setAnchor(1, 1);
    done->setPosition(W - kDoneInset, 0);
    done->setTestName("done");
    // The holder owns `done` and so this listener; strong pointers here would keep the holder
    // alive for good.
    done->setTouchListener(
        [weakHolder = std::weak_ptr<engine::Group>(holder),
         weakWheel = std::weak_ptr<engine::PickerWheel>(wheel)](const engine::TouchEvent& e) {
            auto h = weakHolder.lock();
            auto w = weakWheel.lock();
            if (e.phase == engine::TouchPhase::Ended && h && w) choose(h, *w);
            return true;
        });
    holder->insert(done);
    runtime.stage().overlay()->insert(holder);
    runtime.transitions().to(holder, {.y = H - kWheelHeight, .time = 200});
    g.wheel = holder;
    g.opener = field;

    auto label = field->label.lock();
    if (label) {
        auto b = label->contentBounds();
        // Only a field in the lower half makes room for the wheel: with H = 480, a label at 300 of
        // height 20 has its centre at 310, past 240, so the form slides.
        if (b.y + b.height / 2 > H / 2) form->slideMainGroup(kWheelHeight, 300);
    }
}
}  // namespace

void resetFor(const Form& form) {
    removeWheel();
    g = State{};
    g.owner = &form;
}

// The owner test matters when a new form has called resetFor before the old one goes: the old form
// then leaves the new fields alone.
void forgetForm(const Form& form) {
    if (g.owner != &form) return;
    removeWheel();
    g = State{};
}

void createPicker(Form& form, engine::Group& group, const FieldDescription& d, PickerChange onChange,
                  PickerOpen onOpen) {
    g.form = form.weak_from_this();
    // The callbacks are shared, so those given with the latest picker serve all fields of the
    // form.
    g.onChange = std::move(onChange);
    g.onOpen = std::move(onOpen);
    auto field = std::make_shared<PickerField>(PickerField{d, {}, {}, std::nullopt});

    auto label = newText(d.title, myapp.mainFontBold, form.variant().pickerLabelSize, {0, 0, 0, 0.4f});
    label->setAnchor(1, 0.5);
    label->setPosition(d.x - kLabelGap, d.y);
    group.insert(label);
    field->label = label;

    auto box = engine::RectShape::create(d.x, d.y, d.w, d.h);
    box->setAnchor(0, 0.5);
    box->setFillColor(myapp.themeColor);
    box->setTestName(d.name);
    onTouchEnded(box, [weak = std::weak_ptr<PickerField>(field)] {
        if (auto f = weak.lock()) openWheel(f);
    });
    group.insert(box);
    auto hint = newText(d.hint, myapp.mainFontBold, 20, kWhite);
    hint->setPosition(d.x + d.w / 2, d.y);
    group.insert(hint);
    field->boxText = hint;
    g.fields.push_back(std::move(field));
}

void closeWheel() {
    auto holder = g.wheel.lock();
    g.wheel.reset();
    if (!holder) return;
    auto removeWhenDown = [weak = std::weak_ptr(holder)] {
        if (auto h = weak.lock()) h->removeSelf();
    };
    const double H = rt().stage().contentHeight();
    // Stopping at H would leave `done` showing above the bottom edge; with H = 480 the holder goes
    // on to 591.
    rt().transitions().to(holder, {.y = H + kClosedDrop, .time = 200, .onComplete = removeWhenDown});
    if (auto form = g.form.lock()) form->slideMainGroup(0, 300);
}

// Goes through the fields in the order they were created. An optional field without a choice adds
// no key, and when a required one is missing, `result` already holds the values before it.
std::optional<std::string> collectValues(json& result) {
    for (const auto& field : g.fields) {
        const auto& d = field->description;
        if (field->value) result[d.name] = *field->value;
        else if (d.need) return d.name;
    }
    return std::nullopt;
}

}  // namespace app::picker
