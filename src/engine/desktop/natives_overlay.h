// Private to the desktop front end: mirrors the native-pieces model in widgets over the canvas:
// the topmost alert, the activity indicator, the toasts, one editor per text field, the
// keyboard focus, the camera and photo-library picker, the local notifications as tray messages
// and the video player. From bottom to top: canvas, field editors, activity indicator, alert,
// toasts, video player.
#pragma once
#include <map>
#include <optional>
#include <string>

#include <QPointer>

#include "engine/desktop/tray_notifier.h"

namespace engine {

class ActivityOverlay;
class AlertCard;
class FieldEditor;
class PhotoPickerDialog;
class Runtime;
class StageView;
class ToastStack;

class NativesOverlay {
public:
    NativesOverlay(Runtime& rt, StageView& view);
    NativesOverlay(const NativesOverlay&) = delete;
    NativesOverlay& operator=(const NativesOverlay&) = delete;

    // After any change of the model.
    void syncAll();
    // After a painted frame: fields move, hide and change looks with the display tree.
    void syncFields();

private:
    // Runs a sync; one asked for while a sync runs (widgets reporting back into the model)
    // runs again in full once that one is done.
    void run(void (NativesOverlay::*step)());
    void mirrorAll();
    void mirrorFields();
    void mirrorAlert();
    void mirrorFocus();
    void mirrorPhotoPicker();
    void mirrorVideo();

    Runtime& m_rt;
    StageView& m_view;
    // Children of the view, which owns them.
    ActivityOverlay* m_activity;
    ToastStack* m_toasts;
    TrayNotifier m_tray;
    QPointer<AlertCard> m_alert;
    int m_alertId = 0;
    QPointer<PhotoPickerDialog> m_photo;
    int m_photoId = 0;
    std::map<int, QPointer<FieldEditor>> m_editors;  // by field id
    QPointer<QWidget> m_player;
    std::optional<std::string> m_playerUrl;
    bool m_running = false, m_again = false;
};

}  // namespace engine
