// Text objects: laid out on every change, so callers can place them by their width and height
// and painting draws the lines kept from then.
#include "engine/text.h"

#include "engine/paint_context.h"

namespace engine {

std::shared_ptr<Text> Text::create(Assets& assets, const std::string& text, TextStyle style) {
    auto t = std::shared_ptr<Text>(new Text());
    auto face = assets.fontFace(style.font);
    style.family = face.family;
    style.weight = face.weight;
    style.latinFamily = face.latinFamily;
    style.sizeScale = face.sizeScale;
    t->m_style = std::move(style);
    t->m_text = text;
    t->layOut();
    return t;
}

void Text::setText(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    layOut();
}

void Text::setColor(const Color& c) {
    m_style.color = c;
    changed();
}

void Text::setFontSize(double size) {
    m_style.fontSize = size;
    layOut();
}

void Text::setAlign(TextAlign a) {
    m_style.align = a;
    layOut();
}

void Text::layOut() {
    m_lines = layOutText(m_text, m_style);
    TextSize s = sizeOf(*m_lines);
    double w = m_style.wrapWidth > 0 ? m_style.wrapWidth : s.width;
    DisplayObject::setWidth(w);
    DisplayObject::setHeight(s.height);
    changed();
}

void Text::paint(PaintContext& ctx) const { ctx.drawText(*m_lines, m_style.color, {0, 0}); }

}  // namespace engine
