// Private to the desktop front end: shows the model's local notifications as messages of a
// system-tray icon, each once, in the order they came. Without a tray nothing shows.
#pragma once
#include <cstddef>
#include <vector>

#include <QPointer>
#include <QSystemTrayIcon>

#include "engine/natives.h"

namespace engine {

class TrayNotifier {
public:
    explicit TrayNotifier(QObject& owner);
    void show(const std::vector<LocalNotification>& notifications);

private:
    QPointer<QSystemTrayIcon> m_tray;
    std::size_t m_shown = 0;
};

}  // namespace engine
