// Private to the desktop front end: the phone-shaped top-level widget. It shows the painted stage
// and turns mouse presses, keys and window events into the runtime's touches and system events.
#pragma once
#include <QImage>
#include <QWidget>

#include "engine/touch.h"

namespace engine {

class Runtime;

class StageView : public QWidget {
public:
    StageView(Runtime& rt, double windowScale);

    // Window pixels per content unit.
    double unit() const { return m_unit; }
    // Repaints what changed in the stage into the cached frame and schedules the widget's
    // repaint of those parts.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void touch(TouchPhase phase, const QMouseEvent& event);
    // True when the key has a phone name (it is then the app's, repeats included).
    bool sendKey(const QKeyEvent& event, const char* phase);
    void sendSystemEvent(const char* type);

    Runtime& m_rt;
    double m_unit;
    QImage m_frame;
    bool m_suspended = false;
};

}  // namespace engine
