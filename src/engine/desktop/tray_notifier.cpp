// The tray icon takes the window's icon and shows a message per new notification.
#include "engine/desktop/tray_notifier.h"

#include <QApplication>

namespace engine {

TrayNotifier::TrayNotifier(QObject& owner) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    m_tray = new QSystemTrayIcon(QApplication::windowIcon(), &owner);
    m_tray->show();
}

void TrayNotifier::show(const std::vector<LocalNotification>& notifications) {
    for (; m_shown < notifications.size(); ++m_shown) {
        const LocalNotification& n = notifications[m_shown];
        if (m_tray)
            m_tray->showMessage(QString::fromStdString(n.title), QString::fromStdString(n.text),
                                QSystemTrayIcon::Information);
    }
}

}  // namespace engine
