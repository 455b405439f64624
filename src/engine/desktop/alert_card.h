// Private to the desktop front end: an alert as a phone shows it, floating over the canvas: a
// dimmed backdrop and a white card with the title, the message and up to three buttons. It is an
// ordinary child widget, so the event loop keeps running while it shows.
#pragma once
#include <functional>

#include <QWidget>

#include "engine/natives.h"

namespace engine {

class AlertCard : public QWidget {
public:
    // `onPress` gets the 1-based index of the button clicked.
    AlertCard(const Alert& alert, double unit, std::function<void(int)> onPress, QWidget& view);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace engine
