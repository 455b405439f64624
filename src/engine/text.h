// Text in a font, size and colour; wrapped at a width when one is given (Thai breaks between
// words), aligned left, centre or right.
#pragma once
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/color.h"
#include "engine/display_object.h"
#include "engine/forward.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    std::string font;      // an app font name ("Roboto-Regular") or a family
    double fontSize = 14;  // content units
    Color color{0, 0, 0, 1};
    TextAlign align = TextAlign::Left;
    double wrapWidth = 0;  // 0: one line per line feed, no wrapping
    // Resolved by the engine from `font`.
    std::string family;
    int weight = 400;
    std::string latinFamily;
    double sizeScale = 1;
};

struct TextSize {
    double width = 0, height = 0;
};

// Text laid out into lines as it will be drawn (made by the engine's Qt side), so that what is
// painted every frame is laid out only when it changes.
std::shared_ptr<const TextLines> layOutText(const std::string& text, const TextStyle& style);
TextSize sizeOf(const TextLines& lines);

class Text : public DisplayObject {
public:
    static std::shared_ptr<Text> create(Assets& assets, const std::string& text, TextStyle style);
    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    const TextStyle& style() const { return m_style; }
    void setColor(const Color& c);
    void setFontSize(double size);
    void setAlign(TextAlign a);
    void paint(PaintContext& ctx) const override;
    std::string shownText() const override { return m_text; }
    bool keepsPaintedPixels() const override { return true; }
    void setWidth(double) override {}  // the text decides its size
    void setHeight(double) override {}

private:
    Text() = default;
    void layOut();
    std::string m_text;
    TextStyle m_style;
    std::shared_ptr<const TextLines> m_lines;
};

}  // namespace engine
