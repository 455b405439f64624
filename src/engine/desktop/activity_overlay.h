// Private to the desktop front end: the activity indicator, a dimmed backdrop with a spinning arc.
// It spins only while shown, so a hidden indicator costs nothing.
#pragma once
#include <QTimer>
#include <QWidget>

namespace engine {

class ActivityOverlay : public QWidget {
public:
    ActivityOverlay(double unit, QWidget& view);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double m_unit;
    int m_angle = 0;
    QTimer m_spin;
};

}  // namespace engine
