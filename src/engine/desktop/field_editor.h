// Private to the desktop front end: the real editor over one text field of the model, a
// QLineEdit for a field or a QPlainTextEdit for a box. The model holds the truth: the editor
// follows its place, looks, text and visibility, and reports what the member does to it.
#pragma once
#include <memory>

#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>

namespace engine {

class Runtime;
class TextField;

class FieldEditor : public QObject {
public:
    FieldEditor(Runtime& rt, const std::shared_ptr<TextField>& field, QWidget& view);
    ~FieldEditor() override;

    QWidget* widget() const;
    std::shared_ptr<TextField> field() const { return m_field.lock(); }

    // Follows the field: place (its content bounds at `unit` window pixels per content unit),
    // visibility, looks and text. Focus changes this causes are not the member's doing.
    void sync(double unit);
    // Takes or gives up Qt's focus as the model's keyboard focus says.
    void syncFocus();
    // Hides the editor and deletes it once control is back in the event loop (the field may go
    // from inside one of the editor's own signals).
    void retire();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncLooks(const TextField& field, double unit);
    void syncText(const TextField& field);
    void memberEdited(const QString& text);
    void focusLeft(const QFocusEvent& event);

    Runtime& m_rt;
    std::weak_ptr<TextField> m_field;
    // Exactly one of the two, by the field's kind.
    QPointer<QLineEdit> m_line;
    QPointer<QPlainTextEdit> m_box;
    QString m_style;
    bool m_syncing = false;
};

}  // namespace engine
