// The login panel's entry boxes.
#include "view/login_box.h"

#include "class/myapp.h"
#include "class/ui_text.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "lib_runtime.h"

namespace app {

namespace {
// Builds one entry row out of an outline, an icon, a drawn placeholder and a native text field,
// measured from the left edge inwards so that the text gets the width the icon leaves over. The
// placeholder is separate from the field and follows its input events. The field alone is returned
// to the caller.
constexpr double kHeight = 37;
constexpr double kCornerRadius = 5;
constexpr double kOutline = 1.5;
constexpr double kIconShare = 0.8;  // of the picture's size, and its opacity
constexpr double kInset = 8;        // box edge to icon, icon to text
constexpr double kEntryHeight = 30;
}  // namespace

std::shared_ptr<engine::TextField> addLoginBox(engine::Group& parent, double x, double y, double width,
                                               const LoginBoxLook& look) {
    auto& runtime = rt();
    const double left = x - width / 2, right = x + width / 2;

    auto outline = engine::RoundedRect::create(x, y, width, kHeight, kCornerRadius);
    outline->setFillColor({1, 1, 1, 0});
    outline->setStrokeColor(myapp.grey1);
    outline->setStrokeWidth(kOutline);
    parent.insert(outline);

    auto icon = engine::Image::create(runtime.assets(), look.icon, engine::Folder::Resource);
    icon->setScale(kIconShare, kIconShare);
    icon->setAlpha(kIconShare);
    // width() is the size before scaling, so the share is applied by hand. With left = 50, an icon
    // 20 wide is drawn 16 wide, centred at 66, and the text starts at 82.
    const double iconWidth = icon->width() * kIconShare;
    icon->setPosition(left + kInset + iconWidth / 2, y);
    parent.insert(icon);
    const double textLeft = left + kInset + iconWidth + kInset;

    auto placeholder =
        newText(look.placeholder, myapp.mainFontBold2, 16, myapp.dark2, engine::TextAlign::Left);
    placeholder->setAnchor(0, 0.5);
    placeholder->setPosition(textLeft, y);
    placeholder->setAlpha(0.55);
    // Set by hand here, because the starting text goes in before the input listener is attached.
    placeholder->setVisible(look.text.empty());
    parent.insert(placeholder);

    // The field ends one inset before the box's right edge: with textLeft = 82 and right = 250 it
    // is 160 wide.
    auto entry = runtime.natives().newTextField(textLeft, y, right - kInset - textLeft, kEntryHeight);
    entry->setAnchor(0, 0.5);
    entry->setHasBackground(false);
    entry->setFont(runtime.assets().fontFace(myapp.newFontBold));
    entry->setFontSize(12);
    entry->setTextColor({0, 0, 0, 1});
    entry->setSecure(look.secure);
    entry->setInputType(look.inputType);
    entry->setTestName(look.testName);
    entry->setText(look.text);
    entry->setInputListener([weak = std::weak_ptr(placeholder)](const engine::InputEvent& e) {
        auto placeholder = weak.lock();
        if (!placeholder) return;
        if (e.phase == engine::InputPhase::Began) placeholder->setVisible(false);
        // Submitting counts as leaving too; the placeholder stays hidden if there is text.
        const bool left = e.phase == engine::InputPhase::Ended || e.phase == engine::InputPhase::Submitted;
        if (left && e.text.empty()) placeholder->setVisible(true);
    });
    parent.insert(entry);
    return entry;
}

}  // namespace app
