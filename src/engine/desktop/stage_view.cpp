// The window's canvas and its input.
#include "engine/desktop/stage_view.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "engine/desktop/key_names.h"
#include "engine/qt/qt_renderer.h"
#include "engine/qt/text_layout.h"
#include "engine/runtime.h"

namespace engine {

StageView::StageView(Runtime& rt, double windowScale) : m_rt(rt), m_unit(rt.pixelsPerUnit() * windowScale) {
    setObjectName("frothlyWindow");
    setWindowTitle("Frothly");
    setFixedSize(qRound(rt.options().pixelWidth * windowScale),
                 qRound(rt.options().pixelHeight * windowScale));
    // The canvas never takes keyboard focus from a native text field: on a phone a tap beside a
    // field leaves the keyboard to the app. Keys reach the window while no field has focus.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StageView::refresh() {
    double ratio = devicePixelRatioF();
    QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    if (m_frame.size() != pixels) {
        m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_frame.setDotsPerMeterX(kTextDotsPerMeter);
        m_frame.setDotsPerMeterY(kTextDotsPerMeter);
        m_frame.fill(Qt::black);
        QPainter painter(&m_frame);
        paintStage(m_rt.stage(), m_rt.assets(), m_unit * ratio, painter);
        painter.end();
        update();
        return;
    }
    QRegion repainted =
        repaintDamage(m_rt.stage(), m_rt.assets(), m_unit * ratio, m_rt.paintDamage(), m_frame);
    QRegion widgetPixels;
    for (const QRect& r : repainted)
        widgetPixels +=
            QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
    update(widgetPixels);
}

void StageView::paintEvent(QPaintEvent*) {
    if (m_frame.isNull()) refresh();
    QPainter painter(this);
    painter.drawImage(QRectF(rect()), m_frame);
}

// The left button is the finger; a touch screen's touches arrive as it too (Qt's synthesised
// mouse events), so they reach the native widgets as well as the canvas.
void StageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) touch(TouchPhase::Began, *event);
}

void StageView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) touch(TouchPhase::Moved, *event);
}

void StageView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) touch(TouchPhase::Ended, *event);
}

void StageView::touch(TouchPhase phase, const QMouseEvent& event) {
    QPointF pos = event.position();
    m_rt.queueTouch(phase, {pos.x() / m_unit, pos.y() / m_unit});
}

bool StageView::sendKey(const QKeyEvent& event, const char* phase) {
    std::string name = keyNameOf(event.key());
    if (name.empty()) return false;
    // A held key is one press on a phone, not a stream of them.
    if (!event.isAutoRepeat()) m_rt.guard([&] { m_rt.system().dispatchKey({name, phase}); });
    return true;
}

void StageView::keyPressEvent(QKeyEvent* event) {
    if (!sendKey(*event, "down")) QWidget::keyPressEvent(event);
}

void StageView::keyReleaseEvent(QKeyEvent* event) {
    if (!sendKey(*event, "up")) QWidget::keyReleaseEvent(event);
}

void StageView::sendSystemEvent(const char* type) {
    m_rt.guard([&] { m_rt.system().dispatchSystemEvent({type}); });
}

void StageView::closeEvent(QCloseEvent* event) {
    sendSystemEvent("applicationExit");
    event->accept();
    QCoreApplication::quit();
}

void StageView::changeEvent(QEvent* event) {
    // Minimised is the desktop's "in the background": the app is suspended until it comes back.
    if (event->type() == QEvent::WindowStateChange && isMinimized() != m_suspended) {
        m_suspended = isMinimized();
        sendSystemEvent(m_suspended ? "applicationSuspend" : "applicationResume");
    }
    QWidget::changeEvent(event);
}

}  // namespace engine
