// Text objects in an app font.
#include "class/ui_text.h"

#include "engine/runtime.h"
#include "lib_runtime.h"

namespace app {

// Packs the font, size, colour, alignment and wrap width into one style record and creates the
// text with the runtime's assets; the arguments are passed on unchecked.
std::shared_ptr<engine::Text> newText(const std::string& text, const std::string& font, double fontSize,
                                      engine::Color color, engine::TextAlign align, double wrapWidth) {
    engine::TextStyle style;
    style.font = font;
    style.fontSize = fontSize;
    style.color = color;
    style.align = align;
    style.wrapWidth = wrapWidth;
    return engine::Text::create(rt().assets(), text, style);
}

}  // namespace app
