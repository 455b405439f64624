// The UI kit's stock buttons, scene backgrounds and page spinner.
#include "class/ui_kit.h"

#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/widgets/spinner.h"
#include "lib_runtime.h"

namespace app {

namespace {
// Builds the kit's buttons by filling an engine::ButtonOptions record and creating the widget from
// it, and also supplies scene backgrounds and a page spinner. The plain, delete and open buttons
// start from shared defaults and add their own look; the video button fills its record itself
// because it is drawn from pictures. All four go through one creation helper. Only the spinner
// leaves state behind between calls: a weak handle through which the stop call finds it again.
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kPink{0xE5 / 255.f, 0x48 / 255.f, 0x7F / 255.f, 1};
constexpr engine::Color kPressedGrey{0.8f, 0.8f, 0.8f, 1};
constexpr engine::Color kPressedGrey80{0.8f, 0.8f, 0.8f, 0.8f};
constexpr engine::Color kGrey{0x8C / 255.f, 0x8C / 255.f, 0x8C / 255.f, 1};
constexpr engine::Color kDarkGrey{0.25f, 0.25f, 0.25f, 1};
constexpr engine::Color kRed{0xBF / 255.f, 0x13 / 255.f, 0x04 / 255.f, 1};
constexpr engine::Color kRed80{0xBF / 255.f, 0x13 / 255.f, 0x04 / 255.f, 0.8f};
constexpr engine::Color kLightGrey{0xF2 / 255.f, 0xF2 / 255.f, 0xF2 / 255.f, 1};
constexpr double kCornerRadius = 8;

// What every stock button reads from the options the same way: identity, label, size, enabling.
engine::ButtonOptions stockBase(const StockButtonOptions& o, const std::string& label, double w, double h,
                                double fontSize) {
    engine::ButtonOptions b;
    b.id = o.id;
    // An empty label counts as not given and takes the stock text, while the sizes fall back only
    // when absent, so an explicit 0 is kept.
    b.label = o.label.empty() ? label : o.label;
    b.width = o.width.value_or(w);
    b.height = o.height.value_or(h);
    b.font = kSystemFont;
    b.fontSize = o.fontSize.value_or(fontSize);
    b.isEnabled = o.isEnabled;
    b.onRelease = o.onRelease;
    return b;
}

std::shared_ptr<engine::Button> make(engine::ButtonOptions b) {
    // Copied before the record is moved away, because the id is needed once more as the test name.
    std::string id = b.id;
    auto button = engine::Button::create(rt(), std::move(b));
    button->setTestName(id);
    return button;
}

void placeWhenGiven(engine::Button& button, const StockButtonOptions& o) {
    // Each axis is set on its own: giving only x leaves y as the engine created it.
    if (o.x) button.setX(*o.x);
    if (o.y) button.setY(*o.y);
}
}  // namespace

std::shared_ptr<engine::Button> UiKit::newButton(const StockButtonOptions& o) const {
    auto b = stockBase(o, "", 90, 25, 10);
    b.shape = engine::ButtonShape::RoundedRect;
    b.cornerRadius = kCornerRadius;
    b.strokeWidth = 1;
    if (o.dark) {
        b.fillColor = {kPink, kPressedGrey};
        b.labelColor = {kWhite, kWhite};
        b.strokeColor = {kGrey, kGrey};
    } else {
        b.fillColor = {kWhite, kPressedGrey80};
        b.labelColor = {kPink, kPink};
        b.strokeColor = {kPink, kPink};
    }
    // Applied after the dark or light style so that a given value wins and an absent one keeps the
    // style's. Other variants ignore these four options silently.
    if (m_variant.takesButtonColours) {
        if (o.labelColor) b.labelColor = *o.labelColor;
        if (o.shape) b.shape = *o.shape;
        if (o.fillColor) b.fillColor = *o.fillColor;
        if (o.strokeColor) b.strokeColor = *o.strokeColor;
    }
    auto button = make(std::move(b));
    placeWhenGiven(*button, o);
    return button;
}

std::shared_ptr<engine::Button> UiKit::newButtonDelete(const StockButtonOptions& o) const {
    auto b = stockBase(o, "DELETE", 110, 25, 16);
    b.shape = engine::ButtonShape::Rect;
    b.fillColor = {kRed, kRed80};
    b.labelColor = {kWhite, kWhite};
    // Created before it is placed, because the default centre comes from the widget's own size:
    // 110 by 25 puts it at 55, 12.5.
    auto button = make(std::move(b));
    // Its top-left corner stands at the group's origin unless placed.
    button->setPosition(o.x.value_or(button->width() / 2), o.y.value_or(button->height() / 2));
    return button;
}

std::shared_ptr<engine::Button> UiKit::newButtonOpen(const StockButtonOptions& o) const {
    auto b = stockBase(o, "OPEN", 90, 25, 10);
    b.shape = engine::ButtonShape::RoundedRect;
    b.cornerRadius = kCornerRadius;
    b.fillColor = {kWhite, kPressedGrey};
    b.labelColor = {kGrey, kPink};
    b.strokeColor = {kGrey, kGrey};
    b.strokeWidth = 1;
    // The options' x and y are not read here, so the caller positions the returned button.
    return make(std::move(b));
}

std::shared_ptr<engine::Button> UiKit::newButtonVideoPlay(const StockButtonOptions& o) const {
    // Starts from a blank record, so no width or height is passed on and an empty label stays
    // empty.
    engine::ButtonOptions b;
    b.id = o.id;
    b.defaultFile = o.defaultFile.empty() ? "images/btn-bg.png" : o.defaultFile;
    b.overFile = o.overFile;
    b.label = o.label;
    b.font = kSystemFont;
    b.fontSize = o.fontSize.value_or(12);
    b.labelColor = o.labelColor.value_or(engine::ButtonColors{kDarkGrey, kDarkGrey});
    b.isEnabled = o.isEnabled;
    b.onRelease = o.onRelease;
    auto button = make(std::move(b));
    placeWhenGiven(*button, o);
    return button;
}

bool UiKit::sceneBackground(engine::Group& group, const std::string& kind) const {
    auto& runtime = rt();
    const double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
    std::shared_ptr<engine::DisplayObject> background;
    if (kind == "image") {
        const auto& o = runtime.options();
        background = engine::Image::create(runtime.assets(), "images/app-bg.png", engine::Folder::Resource,
                                           o.pixelWidth, o.pixelHeight);
    } else {
        auto rect = engine::RectShape::create(0, 0, w, h);
        // Every kind other than "image" ends up here, and any name but "gray" gives white.
        rect->setFillColor(kind == "gray" ? kLightGrey : kWhite);
        // A cleared background is still inserted, only fully transparent.
        if (m_variant.clearBackgrounds) rect->setAlpha(0);
        background = rect;
    }
    background->setPosition(w / 2, h / 2);
    group.insert(background);
    return true;
}

bool UiKit::pageSpinner() {
    // Without this, overwriting the handle below would leave an earlier spinner turning on the
    // overlay with nothing able to stop it.
    pageSpinnerStop();
    auto& runtime = rt();
    auto spinner = engine::Spinner::create(runtime);
    spinner->setPosition(runtime.stage().contentWidth() / 2, runtime.stage().contentHeight() / 2);
    runtime.stage().overlay()->insert(spinner);
    spinner->start();
    m_spinner = spinner;
    return true;
}

bool UiKit::pageSpinnerStop() {
    // With no spinner alive the lock gives null and only the reset runs, so repeated stops do no
    // harm.
    if (auto spinner = m_spinner.lock()) {
        spinner->stop();
        spinner->removeSelf();
    }
    m_spinner.reset();
    return true;
}

}  // namespace app
