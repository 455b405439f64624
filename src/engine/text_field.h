// A native text entry (single-line field or multi-line box). It sits in the display tree so it
// moves with its group; on the desktop a real Qt editor floats over it, headless it is a model
// that tests and the driver type into.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/color.h"
#include "engine/display_object.h"
#include "engine/forward.h"
#include "engine/text.h"

namespace engine {

enum class InputPhase { Began, Editing, Submitted, Ended };
enum class InputType { Default, Email, Number, Phone };

struct InputEvent {
    InputPhase phase = InputPhase::Began;
    std::string text;     // the whole text after the change
    std::string oldText;  // before it (editing only)
};

class TextField : public DisplayObject {
public:
    const std::string& text() const { return m_text; }
    // Sets the text as the program does: no input event.
    void setText(const std::string& text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& p) {
        m_placeholder = p;
        changed();
    }
    bool isSecure() const { return m_secure; }
    void setSecure(bool s) {
        m_secure = s;
        changed();
    }
    InputType inputType() const { return m_inputType; }
    void setInputType(InputType t) {
        m_inputType = t;
        changed();
    }
    bool isMultiline() const { return m_multiline; }
    bool hasBackground() const { return m_background; }
    void setHasBackground(bool b) {
        m_background = b;
        changed();
    }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double s) {
        m_fontSize = s;
        changed();
    }
    // The face of an app font name (Assets::fontFace); the platform's own face when never set.
    const Assets::FontFace& font() const { return m_font; }
    void setFont(const Assets::FontFace& face) {
        m_font = face;
        changed();
    }
    TextAlign align() const { return m_align; }
    void setAlign(TextAlign a) {
        m_align = a;
        changed();
    }
    const Color& textColor() const { return m_color; }
    void setTextColor(const Color& c) {
        m_color = c;
        changed();
    }
    bool isEditable() const { return m_editable; }
    void setEditable(bool e) {
        m_editable = e;
        changed();
    }

    using InputListener = std::function<void(const InputEvent&)>;
    void setInputListener(InputListener l) { m_listener = std::move(l); }

    // What a member does: the desktop editor and the driver call these.
    void userBegan();
    void userTyped(const std::string& newText);
    void userSubmitted();
    void userEnded();

    // The look of its text: the face, size, alignment and colour it is drawn in (the hint's
    // grey while it is empty), wrapped inside the 4-unit inset. Both front ends draw from it.
    TextStyle textStyle() const;
    // The grey of the hint shown while the entry is empty.
    static constexpr Color kPlaceholderColor{0.6f, 0.6f, 0.6f, 1};
    // The inset of the text from each side of the entry, in content units.
    static constexpr double kTextInset = 4;

    int id() const { return m_id; }
    std::string shownText() const override;
    void paint(PaintContext& ctx) const override;

private:
    friend class Natives;
    TextField(int id, bool multiline) : m_id(id), m_multiline(multiline) {}
    void notifyInput(const InputEvent& e);

    int m_id;
    bool m_multiline;
    std::string m_text, m_placeholder;
    bool m_secure = false, m_background = true, m_editable = true;
    InputType m_inputType = InputType::Default;
    double m_fontSize = 14;
    Assets::FontFace m_font;
    TextAlign m_align = TextAlign::Left;
    Color m_color{0, 0, 0, 1};
    InputListener m_listener;
    Natives* m_natives = nullptr;
};

}  // namespace engine
