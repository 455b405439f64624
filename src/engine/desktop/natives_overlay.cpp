// Keeping the native widgets in line with the model.
#include "engine/desktop/natives_overlay.h"

#include <algorithm>

#include <QUrl>

#include "engine/desktop/activity_overlay.h"
#include "engine/desktop/alert_card.h"
#include "engine/desktop/field_editor.h"
#include "engine/desktop/photo_picker_dialog.h"
#include "engine/desktop/stage_view.h"
#include "engine/desktop/toast_stack.h"
#include "engine/desktop/video_player.h"
#include "engine/qt/module_loader.h"
#include "engine/runtime.h"

namespace engine {

namespace {

// The camera module's video player export, loaded with the first video; null without the module.
OpenVideoPlayerFn videoModule() {
    // The lookup runs once and its result is kept, a null one included, so a missing module warns
    // once and is not searched for again.
    static OpenVideoPlayerFn open = [] {
        QString failure;
        auto found = reinterpret_cast<OpenVideoPlayerFn>(
            resolveModuleSymbol(QStringLiteral(FROTHLY_CAMERA_MODULE), kOpenVideoPlayerSymbol, failure));
        if (!found)
            qWarning("Videos do not play: the camera module %s; build the frothly_camera target",
                     qPrintable(failure));
        return found;
    }();
    return open;
}

}  // namespace

NativesOverlay::NativesOverlay(Runtime& rt, StageView& view)
    : m_rt(rt),
      m_view(view),
      m_activity(new ActivityOverlay(view.unit(), view)),
      m_toasts(new ToastStack(view.unit(), view)),
      m_tray(view) {}

void NativesOverlay::syncAll() { run(&NativesOverlay::mirrorAll); }
void NativesOverlay::syncFields() { run(&NativesOverlay::mirrorFields); }

// The guard keeps a nested call from changing m_editors while an outer loop walks it. A nested
// call only sets m_again and returns before its work is done. The flag is cleared before each
// extra pass, so a request made during that pass earns another. The extra passes use mirrorAll
// whichever step was asked for, since it includes the fields.
void NativesOverlay::run(void (NativesOverlay::*step)()) {
    if (m_running) {
        m_again = true;
        return;
    }
    m_running = true;
    (this->*step)();
    while (m_again) {
        m_again = false;
        mirrorAll();
    }
    m_running = false;
}

void NativesOverlay::mirrorAll() {
    Natives& natives = m_rt.natives();
    m_activity->setVisible(natives.activityIndicator());
    m_toasts->setToasts(natives.toasts());
    m_tray.show(natives.notifications());
    mirrorAlert();
    mirrorPhotoPicker();
    mirrorFields();
    mirrorVideo();
}

void NativesOverlay::mirrorVideo() {
    const auto& video = m_rt.natives().playingVideo();
    // The address alone identifies the video, so syncs during playback leave the player untouched.
    // Two empty optionals also compare equal.
    if (video == m_playerUrl) return;
    if (m_player) {
        // It may be inside its own close button's click.
        m_player->hide();
        m_player->deleteLater();
    }
    m_playerUrl = video;
    if (!video) return;
    auto close = [&rt = m_rt] { rt.guard([&] { rt.natives().closeVideo(); }); };
    OpenVideoPlayerFn open = videoModule();
    if (!open) return close();  // nothing can show it: the member would have no way to close it
    m_player = open(QUrl(QString::fromStdString(*video)), m_view.unit(), m_view, close);
}

// Follows the request by id, with 0 standing for no open picker. If request 4 replaces request 3,
// the dialog of 3 is deleted and a new one is built for 4.
void NativesOverlay::mirrorPhotoPicker() {
    const auto& open = m_rt.natives().photoPicker();
    int id = open ? open->id : 0;
    if (id == m_photoId) return;
    // It may be inside its own window's signal.
    if (m_photo) m_photo->deleteLater();
    m_photoId = id;
    if (!open) return;
    auto done = [&rt = m_rt, id] {
        rt.guard([&] {
            const auto& still = rt.natives().photoPicker();
            // finishPhotoPicker takes no id, so a late report from the dialog of request 3 must
            // not end request 4.
            if (still && still->id == id) rt.natives().finishPhotoPicker();
        });
    };
    m_photo = new PhotoPickerDialog(*open, m_view, done);
}

// Only the last alert in the list has a card. With alerts 5 and 7 open, 7 is shown; once it is
// answered, the last id becomes 5 and a new card is built for that one.
void NativesOverlay::mirrorAlert() {
    const auto& alerts = m_rt.natives().alerts();
    int topId = alerts.empty() ? 0 : alerts.back().id;
    if (topId == m_alertId) return;
    if (m_alert) {
        // It may be inside its own button's click.
        m_alert->hide();
        m_alert->deleteLater();
    }
    m_alertId = topId;
    if (alerts.empty()) return;
    auto answer = [&rt = m_rt, topId](int index) {
        rt.guard([&] {
            const auto& open = rt.natives().alerts();
            // The answer carries only a button index, so it is passed on only while this card's
            // alert is still the top one.
            if (!open.empty() && open.back().id == topId) rt.natives().answer(index);
        });
    };
    m_alert = new AlertCard(alerts.back(), m_view.unit(), answer, m_view);
    // A child created after its parent is visible stays hidden until shown. Raising the toasts
    // last keeps them above the new card.
    m_alert->show();
    m_alert->raise();
    m_toasts->raise();
}

void NativesOverlay::mirrorFields() {
    auto fields = m_rt.natives().fields();
    for (auto it = m_editors.begin(); it != m_editors.end();) {
        int id = it->first;
        // A null pointer means Qt has already deleted the editor. Its entry is dropped here, and
        // the loop below makes a new editor if the field still exists.
        bool alive = it->second &&
                     std::any_of(fields.begin(), fields.end(), [id](const auto& f) { return f->id() == id; });
        if (alive) {
            ++it;
            continue;
        }
        if (it->second) it->second->retire();
        it = m_editors.erase(it);
    }
    for (const auto& field : fields) {
        // A lookup of an unknown id inserts a null pointer, which marks the field as needing an
        // editor.
        auto& editor = m_editors[field->id()];
        if (!editor) {
            editor = new FieldEditor(m_rt, field, m_view);
            // New children start on top of their siblings, so the editor is moved below the
            // activity indicator, and thereby below alerts and toasts.
            editor->widget()->stackUnder(m_activity);
        }
        editor->sync(m_view.unit());
    }
    // Focus comes after every editor has been placed and shown or hidden, because syncFocus gives
    // the keyboard only to a visible editor.
    mirrorFocus();
}

void NativesOverlay::mirrorFocus() {
    for (const auto& entry : m_editors)
        if (entry.second) entry.second->syncFocus();
}

}  // namespace engine
