// Text entries: the model of what a member types, and how it looks when drawn headless.
#include "engine/text_field.h"

#include "engine/natives.h"
#include "engine/paint_context.h"
#include "engine/text.h"

namespace engine {

// Holds an entry's text and turns each edit into a redraw, plus an input event when the edit comes
// from the user. setText marks the field changed and tells m_natives, while the user functions
// pass an InputEvent to the listener through notifyInput. paint lays out whatever shownText picks
// (the placeholder, a mask or the text itself), so both must agree on when the entry is empty.
void TextField::setText(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    changed();
    if (m_natives) m_natives->notifyChanged();
}

void TextField::notifyInput(const InputEvent& e) {
    if (m_listener) {
        auto l = m_listener;  // the listener may replace itself
        l(e);
    }
}

void TextField::userBegan() { notifyInput({InputPhase::Began, m_text, m_text}); }

void TextField::userTyped(const std::string& newText) {
    if (!m_editable) return;
    std::string old = m_text;
    // Stored before the event goes out, so a listener that reads text() already sees the new
    // value.
    m_text = newText;
    changed();
    notifyInput({InputPhase::Editing, m_text, old});
}

void TextField::userSubmitted() { notifyInput({InputPhase::Submitted, m_text, m_text}); }
void TextField::userEnded() { notifyInput({InputPhase::Ended, m_text, m_text}); }

namespace {
// One "*" per character of a secret, however many bytes each takes in UTF-8.
std::string maskOf(const std::string& text) {
    // UTF-8 continuation bytes look like 10xxxxxx and are skipped: the two bytes C3 A9 count once
    // and give one "*".
    size_t characters = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++characters;
    return std::string(characters, '*');
}
}  // namespace

std::string TextField::shownText() const {
    // Tested before the secure flag, so a placeholder stays readable in a secret field.
    if (m_text.empty()) return m_placeholder;
    if (m_secure) return maskOf(m_text);
    return m_text;
}

TextStyle TextField::textStyle() const {
    TextStyle style;
    style.fontSize = m_fontSize;
    style.family = m_font.family;
    style.weight = m_font.weight;
    style.latinFamily = m_font.latinFamily;
    style.sizeScale = m_font.sizeScale;
    style.color = m_text.empty() ? kPlaceholderColor : m_color;
    style.align = m_align;
    style.wrapWidth = std::max(1.0, width() - 2 * kTextInset);
    return style;
}

void TextField::paint(PaintContext& ctx) const {
    // A front end that shows the entry in an editor of its own draws it there, text and all.
    if (m_natives && m_natives->fieldsInEditors()) return;
    Rect b = ownBounds();
    if (m_background) ctx.fillRect(b, {1, 1, 1, 1}, {0.75f, 0.75f, 0.75f, 1}, 1, 3);
    TextStyle style = textStyle();
    auto lines = layOutText(shownText(), style);
    // A box's text starts at its top, as it does in a multi-line editor; a field's line is
    // centred in it.
    double top = m_multiline ? b.y + kTextInset : b.y + (b.height - sizeOf(*lines).height) / 2;
    ctx.drawText(*lines, style.color, {b.x + kTextInset, top});
}

}  // namespace engine
