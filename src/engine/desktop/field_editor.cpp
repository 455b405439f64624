// A field's editor: mirroring the model and reporting the member's edits and focus.
#include "engine/desktop/field_editor.h"

#include <QApplication>
#include <QFocusEvent>

#include "engine/desktop/desktop_style.h"
#include "engine/qt/text_layout.h"
#include "engine/runtime.h"
#include "engine/text_field.h"

namespace engine {

namespace {

constexpr const char* kFieldIdProperty = "frothlyFieldId";
// The pixels a QLineEdit keeps between its contents' edge and its text, on each side.
constexpr int kLineEditTextMargin = 2;

// True for the editor widget of any field.
bool isEditor(const QWidget* widget) { return widget && widget->property(kFieldIdProperty).isValid(); }

QRect widgetRect(const Rect& content, double unit) {
    int left = qRound(content.x * unit), top = qRound(content.y * unit);
    int right = qRound((content.x + content.width) * unit);
    int bottom = qRound((content.y + content.height) * unit);
    return QRect(left, top, right - left, bottom - top);
}

QColor qColor(const Color& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }

// The same look as the field drawn headless (white with a thin grey frame, or nothing), framed in
// the theme colour while it has the keyboard. `padding` keeps the text where the headless
// drawing puts it.
QString editorStyle(const char* className, const TextField& field, double unit, int padding) {
    QString box = field.hasBackground()
                      ? QString("background: white; border: 1px solid #BFBFBF; border-radius: %1;")
                            .arg(stylePx(3, unit))
                      : QString("background: transparent; border: none;");
    QString focused = field.hasBackground()
                          ? QString("%1:focus { border-color: %2; }").arg(className, kThemeColor.name())
                          : QString();
    return QString("%1 { %2 color: %3; padding: 0 %4px; } %5")
        .arg(className, box, qColor(field.textColor()).name(QColor::HexArgb))
        .arg(padding)
        .arg(focused);
}

Qt::InputMethodHints hintsFor(InputType type) {
    switch (type) {
        case InputType::Default:
            return Qt::ImhNone;
        case InputType::Email:
            return Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
        case InputType::Number:
            return Qt::ImhDigitsOnly;
        case InputType::Phone:
            return Qt::ImhDialableCharactersOnly;
    }
    return Qt::ImhNone;
}

}  // namespace

FieldEditor::FieldEditor(Runtime& rt, const std::shared_ptr<TextField>& field, QWidget& view)
    : QObject(&view), m_rt(rt), m_field(field) {
    if (field->isMultiline()) {
        m_box = new QPlainTextEdit(&view);
        // A phone's box scrolls under the finger and shows no bar; this one's would stand even
        // for two lines, as it scrolls its last line up to the top.
        m_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(m_box, &QPlainTextEdit::textChanged, this, [this] { memberEdited(m_box->toPlainText()); });
    } else {
        m_line = new QLineEdit(&view);
        connect(m_line, &QLineEdit::textEdited, this, [this](const QString& text) { memberEdited(text); });
        connect(m_line, &QLineEdit::returnPressed, this, [this] {
            if (auto f = this->field()) m_rt.guard([&] { f->userSubmitted(); });
        });
    }
    QWidget* editor = widget();
    editor->setProperty(kFieldIdProperty, field->id());
    // Focus comes only from a click or from the model: never passed along by Tab or by a
    // sibling being hidden, which would move the keyboard on its own.
    editor->setFocusPolicy(Qt::ClickFocus);
    editor->installEventFilter(this);
    editor->hide();
}

FieldEditor::~FieldEditor() { delete widget(); }

QWidget* FieldEditor::widget() const {
    if (m_line) return m_line;
    return m_box;
}

void FieldEditor::retire() {
    m_syncing = true;  // losing focus by going away is not the member's doing
    if (QWidget* editor = widget()) editor->hide();
    deleteLater();  // the editor widget goes with it
}

void FieldEditor::sync(double unit) {
    QWidget* editor = widget();
    auto f = field();
    if (!editor) return;
    m_syncing = true;
    bool shown = f && f->effectivelyVisible();
    if (shown) {
        editor->setGeometry(widgetRect(f->contentBounds(), unit));
        syncLooks(*f, unit);
        syncText(*f);
    }
    editor->setVisible(shown);
    m_syncing = false;
}

void FieldEditor::syncFocus() {
    QWidget* editor = widget();
    auto f = field();
    if (!editor) return;
    bool wanted = f && m_rt.natives().keyboardFocus() == f && editor->isVisible();
    // The window's focus child, which it keeps while another window is active.
    bool focused = editor->window()->focusWidget() == editor;
    if (wanted == focused) return;
    m_syncing = true;
    if (wanted) editor->setFocus(Qt::OtherFocusReason);
    else editor->clearFocus();
    m_syncing = false;
}

void FieldEditor::syncLooks(const TextField& field, double unit) {
    QWidget* editor = widget();
    const int inset = qRound(TextField::kTextInset * unit);
    // A line edit adds a margin of its own beside the text; a box insets its text by its
    // document's margin.
    const int padding = m_line ? qMax(0, inset - kLineEditTextMargin) : 0;
    QString style = editorStyle(editor->metaObject()->className(), field, unit, padding);
    if (style != m_style) {
        m_style = style;
        editor->setStyleSheet(style);
        // After the style sheet, which would reset it.
        QPalette palette = editor->palette();
        palette.setColor(QPalette::PlaceholderText, qColor(TextField::kPlaceholderColor));
        editor->setPalette(palette);
    }
    // The face the headless drawing lays the text out in, at the window's scale.
    const TextStyle text = field.textStyle();
    QFont font = fontFor(text);
    // Points at the widget's resolution, so that the size keeps its fraction of a pixel.
    font.setPointSizeF(qMax(1.0, text.fontSize * text.sizeScale * unit) * 72 / editor->logicalDpiY());
    if (font != editor->font()) editor->setFont(font);
    if (m_box) m_box->document()->setDocumentMargin(inset);
    if (m_line) {
        switch (field.align()) {
            case TextAlign::Left:
                m_line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                break;
            case TextAlign::Center:
                m_line->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
                break;
            case TextAlign::Right:
                m_line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                break;
        }
    }
    editor->setInputMethodHints(hintsFor(field.inputType()));
    QString placeholder = QString::fromStdString(field.placeholder());
    if (m_line) {
        m_line->setPlaceholderText(placeholder);
        m_line->setEchoMode(field.isSecure() ? QLineEdit::Password : QLineEdit::Normal);
        m_line->setReadOnly(!field.isEditable());
    } else {
        m_box->setPlaceholderText(placeholder);
        m_box->setReadOnly(!field.isEditable());
    }
}

void FieldEditor::syncText(const TextField& field) {
    QString text = QString::fromStdString(field.text());
    // Setting the text as the program does sends no edit back (m_syncing covers the box, whose
    // change signal does not tell the two apart).
    if (m_line && m_line->text() != text) m_line->setText(text);
    if (m_box && m_box->toPlainText() != text) m_box->setPlainText(text);
}

void FieldEditor::memberEdited(const QString& text) {
    if (m_syncing) return;
    if (auto f = field()) m_rt.guard([&] { f->userTyped(text.toStdString()); });
}

bool FieldEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && !m_syncing) {
        if (auto f = field()) m_rt.guard([&] { m_rt.natives().setKeyboardFocus(f); });
    } else if (event->type() == QEvent::FocusOut) {
        focusLeft(static_cast<const QFocusEvent&>(*event));
    }
    return QObject::eventFilter(watched, event);
}

void FieldEditor::focusLeft(const QFocusEvent& event) {
    // Another window, a context menu or our own mirroring take Qt focus for a while; the field
    // keeps the keyboard. Focus moving to another field is that field's focus-in.
    Qt::FocusReason reason = event.reason();
    if (m_syncing || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    if (isEditor(QApplication::focusWidget())) return;
    auto f = field();
    Natives& natives = m_rt.natives();
    if (f && natives.keyboardFocus() == f) m_rt.guard([&] { natives.setKeyboardFocus(nullptr); });
}

}  // namespace engine
