// Toast labels and their place.
#include "engine/desktop/toast_stack.h"

#include <QLabel>

#include "engine/desktop/desktop_style.h"

namespace engine {

namespace {
constexpr double kBottomGap = 72;  // content units between the lowest toast and the bottom edge
constexpr double kGap = 8;         // between toasts
constexpr double kPadX = 16, kPadY = 8;
constexpr double kMaxWidthShare = 0.8;  // of the window
}  // namespace

// Takes the view's rectangle once, here, and starts hidden until setToasts has something to show.
ToastStack::ToastStack(double unit, QWidget& view) : QWidget(&view), m_unit(unit) {
    setGeometry(view.rect());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QString("QLabel { background: rgba(34, 34, 34, 225); color: white; font-size: %1;"
                          "  border-radius: %2; }")
                      .arg(stylePx(14, unit), stylePx(16, unit)));
    hide();
}

// Compares both text and end time, so the same text with a later end rebuilds the labels.
void ToastStack::setToasts(const std::vector<Toast>& toasts) {
    std::vector<std::pair<std::string, int64_t>> wanted;
    for (const auto& t : toasts) wanted.emplace_back(t.text, t.until);
    if (wanted == m_shown) return;
    m_shown = std::move(wanted);

    for (auto* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) delete label;
    // Sized by hand from the wrapped text: a word-wrapped label in a layout guesses its height.
    int padX = qRound(kPadX * m_unit), padY = qRound(kPadY * m_unit);
    // The share covers the whole label, so both paddings come off: a 320 wide window at unit 1
    // gives 256 - 32 = 224 for text.
    int maxText = qRound(width() * kMaxWidthShare) - 2 * padX;
    int bottom = height() - qRound(kBottomGap * m_unit);
    // Walks from the newest up. At unit 1 and height 480 the lowest label ends at 408; if it is 36
    // high, the next ends at 408 - 36 - 8 = 364.
    for (auto it = toasts.rbegin(); it != toasts.rend(); ++it) {
        QString text = QString::fromStdString(it->text);
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        // Applies the style sheet's font now; otherwise the text would be measured in the default
        // font.
        label->ensurePolished();
        // The huge height leaves the width as the one limit on wrapping.
        QRect textBox = label->fontMetrics().boundingRect(QRect(0, 0, maxText, 1 << 20),
                                                          Qt::TextWordWrap | Qt::AlignHCenter, text);
        QSize size(textBox.width() + 2 * padX, textBox.height() + 2 * padY);
        label->setGeometry(QRect(QPoint((width() - size.width()) / 2, bottom - size.height()), size));
        label->show();
        bottom -= size.height() + qRound(kGap * m_unit);
    }
    setVisible(!toasts.empty());
}

}  // namespace engine
