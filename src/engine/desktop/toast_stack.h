// Private to the desktop front end: the live toasts, rounded dark labels near the bottom of the
// window, newest lowest. Clicks pass through them to what lies below.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include <QWidget>

#include "engine/natives.h"

namespace engine {

class ToastStack : public QWidget {
public:
    ToastStack(double unit, QWidget& view);
    // Shows exactly these toasts; unchanged lists leave the labels as they are.
    void setToasts(const std::vector<Toast>& toasts);

private:
    double m_unit;
    std::vector<std::pair<std::string, int64_t>> m_shown;
};

}  // namespace engine
