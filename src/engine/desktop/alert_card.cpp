// The alert card: layout and looks.
#include "engine/desktop/alert_card.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "engine/desktop/desktop_style.h"

namespace engine {

namespace {

constexpr double kCardWidth = 270;  // content units, as wide as a phone's alert
constexpr double kPadding = 20;
constexpr double kButtonHeight = 38;

// The object names and the "primary" property set in the constructor select these rules, so a
// rename must be made in both places. The button radius is half the minimum height, which gives
// round ends.
QString cardStyle(double unit) {
    return QString(
               "#alertCard { background: white; border-radius: %1; }"
               "#alertTitle { color: #1E1E1E; font-weight: bold; font-size: %2; }"
               "#alertMessage { color: #4A4A4A; font-size: %3; }"
               "QPushButton { border: none; border-radius: %4; padding: 0 %5; min-height: %6;"
               "  font-size: %7; background: #EEEEEE; color: #333333; }"
               "QPushButton:pressed { background: #D8D8D8; }"
               "QPushButton[primary=\"true\"] { background: %8; color: #1E1E1E; font-weight: bold; }"
               "QPushButton[primary=\"true\"]:pressed { background: %9; }")
        .arg(stylePx(14, unit), stylePx(17, unit), stylePx(14, unit), stylePx(kButtonHeight / 2, unit),
             stylePx(14, unit), stylePx(kButtonHeight, unit), stylePx(15, unit), kThemeColor.name(),
             kThemePressedColor.name());
}

// `name` is what the style sheet matches. Wrapping lets a long text grow downwards, as the card's
// width is fixed.
QLabel* addLabel(QBoxLayout& column, const std::string& text, const char* name, QWidget& card) {
    auto* label = new QLabel(QString::fromStdString(text), &card);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    column.addWidget(label);
    return label;
}

}  // namespace

// Builds the whole card once from the alert. A click only calls `onPress`: the card neither hides
// nor deletes itself, so taking it down is up to the owner.
AlertCard::AlertCard(const Alert& alert, double unit, std::function<void(int)> onPress, QWidget& view)
    : QWidget(&view) {
    setGeometry(view.rect());
    // Clicks on the backdrop stay here: nothing under an alert takes touches.
    setAttribute(Qt::WA_NoMousePropagation);
    // Set before the children exist, so that the button widths measured below already include
    // these fonts and paddings.
    setStyleSheet(cardStyle(unit));

    auto* card = new QFrame(this);
    card->setObjectName("alertCard");
    // At unit 1.5 the card wants 405 pixels; in a view 400 wide it is held to 360.
    int cardWidth = qMin(qRound(kCardWidth * unit), qRound(view.width() * 0.9));
    card->setFixedWidth(cardWidth);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(card, 0, Qt::AlignCenter);

    int pad = qRound(kPadding * unit);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(qRound(8 * unit));
    if (!alert.title.empty()) addLabel(*column, alert.title, "alertTitle", *card);
    if (!alert.message.empty()) addLabel(*column, alert.message, "alertMessage", *card);
    column->addSpacing(qRound(6 * unit));

    // Button 1 is the positive answer: filled in the theme colour and, as on Android, rightmost
    // in a row or topmost when the buttons are too wide to share one.
    // An alert given no buttons still needs a way out: one "OK" answers 1.
    std::vector<std::string> labels = alert.buttons;
    if (labels.empty()) labels.push_back("OK");
    std::vector<QPushButton*> buttons;
    int rowWidth = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* button = new QPushButton(QString::fromStdString(labels[i]), card);
        // Clicking a button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        // Must come before the polish below, because the primary rule makes the label bold and
        // therefore wider.
        button->setProperty("primary", i == 0);
        // Applies the style sheet now; otherwise sizeHint() could measure the unstyled button.
        button->ensurePolished();
        int index = static_cast<int>(i) + 1;
        QObject::connect(button, &QPushButton::clicked, this, [onPress, index] { onPress(index); });
        buttons.push_back(button);
        rowWidth += button->sizeHint().width();
    }
    int spacing = qRound(8 * unit);
    rowWidth += spacing * (static_cast<int>(buttons.size()) - 1);
    // A 270-pixel card with padding 20 leaves 230. Two 100-pixel buttons with one gap of 8 take
    // 208 and share a row; three of 80 take 256 and are stacked.
    bool fitsInRow = rowWidth <= cardWidth - 2 * pad;
    // Right to left puts the first button added, number 1, at the right edge; top to bottom puts
    // it on top.
    auto* row = new QBoxLayout(fitsInRow ? QBoxLayout::RightToLeft : QBoxLayout::TopToBottom);
    row->setSpacing(spacing);
    // Equal stretch lets the buttons share the row's width.
    for (auto* button : buttons) row->addWidget(button, 1);
    column->addLayout(row);
}

// Child widgets paint after their parent, so the card appears undimmed above this backdrop.
void AlertCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackdropColor);
}

}  // namespace engine
