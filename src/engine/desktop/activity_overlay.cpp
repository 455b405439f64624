// The activity indicator's drawing and spin.
#include "engine/desktop/activity_overlay.h"

#include <QPainter>

#include "engine/desktop/desktop_style.h"

namespace engine {

namespace {
constexpr double kBoxSize = 72;  // content units
constexpr double kArcSize = 34;
constexpr double kArcWidth = 4;
constexpr int kStepMs = 16;
constexpr int kStepDegrees = 6;  // one turn a second
}  // namespace

ActivityOverlay::ActivityOverlay(double unit, QWidget& view) : QWidget(&view), m_unit(unit) {
    setObjectName("activityIndicator");
    setGeometry(view.rect());
    // Clicks pass to the canvas: the engine lets through only what is reachable while busy.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin.setInterval(kStepMs);
    QObject::connect(&m_spin, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + kStepDegrees) % 360;
        update();
    });
    hide();
}

void ActivityOverlay::showEvent(QShowEvent*) { m_spin.start(); }
void ActivityOverlay::hideEvent(QHideEvent*) { m_spin.stop(); }

void ActivityOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kBackdropColor);

    double box = kBoxSize * m_unit;
    QRectF boxRect(width() / 2.0 - box / 2, height() / 2.0 - box / 2, box, box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(boxRect, 12 * m_unit, 12 * m_unit);

    double arc = kArcSize * m_unit;
    QRectF arcRect(boxRect.center().x() - arc / 2, boxRect.center().y() - arc / 2, arc, arc);
    QPen track(QColor(0xEE, 0xEE, 0xEE), kArcWidth * m_unit);
    painter.setPen(track);
    painter.drawEllipse(arcRect);
    QPen pen(kThemeColor, kArcWidth * m_unit, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts angles anticlockwise in sixteenths of a degree; the arc turns clockwise.
    painter.drawArc(arcRect, -m_angle * 16, 100 * 16);
}

}  // namespace engine
