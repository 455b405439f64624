// The look the desktop's native pieces share: the app's theme colour and the dimmed backdrop.
#pragma once
#include <QColor>
#include <QString>

namespace engine {

inline const QColor kThemeColor{0xF4, 0xBA, 0x1C};
inline const QColor kThemePressedColor{0xD9, 0xA3, 0x12};
inline const QColor kBackdropColor{0, 0, 0, 110};

// A length in content units as style-sheet pixels at `unit` window pixels per content unit.
inline QString stylePx(double contentUnits, double unit) {
    return QString::number(qMax(1, qRound(contentUnits * unit))) + "px";
}

}  // namespace engine
