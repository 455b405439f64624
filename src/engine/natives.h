// Native pieces as a model shared by both front ends: alerts with up to three buttons, the
// activity indicator, toasts, local notifications, text entries and keyboard focus, opening an
// address, the video player. The desktop mirrors this model in real Qt widgets; headless, tests
// and the driver read and act on it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/photo_library.h"
#include "engine/text_field.h"

namespace engine {

struct Alert {
    int id = 0;
    std::string title, message;
    std::vector<std::string> buttons;
    std::function<void(int)> onAnswer;  // 1-based button index
};

enum class PhotoSource { Camera, Library };

// An open camera or photo-library picker: the picture goes to `path` (a file the app chose), then
// `onDone` runs, with or without a picture there (the member may cancel).
struct PhotoRequest {
    int id = 0;
    PhotoSource source = PhotoSource::Camera;
    std::string path;
    std::function<void()> onDone;
};

struct Toast {
    std::string text;
    int64_t until = 0;  // frame clock ms
};

// A notification of the system's own (the phone's notification centre, the desktop's tray).
struct LocalNotification {
    std::string title, text;
};

class Natives {
public:
    // Alerts stack: the newest is on top. Returns the alert's id.
    int showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                  std::function<void(int)> onAnswer = {});
    // Presses button `index` (1-based) of the topmost alert; false when there is none.
    bool answer(int index);
    // Closes an alert without an answer.
    void cancelAlert(int id);
    const std::vector<Alert>& alerts() const { return m_alerts; }

    void setActivityIndicator(bool on);
    bool activityIndicator() const { return m_activity; }
    // Alerts keep touches off the drawn content; the activity indicator lets only objects
    // marked reachable during activity take them.
    bool blocksTouches() const { return !m_alerts.empty(); }

    void showToast(const std::string& text, int64_t nowMs, int64_t durationMs = 2000);
    const std::vector<Toast>& toasts() const { return m_toasts; }
    void expireToasts(int64_t nowMs);

    // Every local notification shown, oldest first; the desktop shows each as a tray message.
    void showNotification(const std::string& title, const std::string& text);
    const std::vector<LocalNotification>& notifications() const { return m_notifications; }

    std::shared_ptr<TextField> newTextField(double x, double y, double width, double height);
    std::shared_ptr<TextField> newTextBox(double x, double y, double width, double height);
    // Every text entry still alive, oldest first.
    std::vector<std::shared_ptr<TextField>> fields() const;
    std::shared_ptr<TextField> field(int id) const;
    // Keyboard focus: a field, or none (the keyboard closes).
    void setKeyboardFocus(const std::shared_ptr<TextField>& field);
    std::shared_ptr<TextField> keyboardFocus() const { return m_focus.lock(); }
    // Set by a front end that shows every entry in a real editor of its own (the desktop's):
    // the canvas then leaves the entries to those editors, so that each text shows once.
    void setFieldsInEditors(bool on) { m_fieldsInEditors = on; }
    bool fieldsInEditors() const { return m_fieldsInEditors; }

    // One picker at a time: opening another replaces an open one, which then never reports.
    int openPhotoPicker(PhotoSource source, std::string path, std::function<void()> onDone);
    const std::optional<PhotoRequest>& photoPicker() const { return m_photo; }
    // The picker closed (the picture stored at its path, or none): reports to the app. False when
    // no picker is open.
    bool finishPhotoPicker();

    // Opening an address in the browser or store: the front end decides how; true when handed on.
    void setUrlOpener(std::function<bool(const std::string&)> opener) { m_opener = std::move(opener); }
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return m_opened; }

    // The video player for remote addresses, with its controls: one video at a time, playing
    // until the member closes the player.
    void playVideo(const std::string& url);
    void closeVideo();
    const std::optional<std::string>& playingVideo() const { return m_video; }

    // Saving a picture to the phone's photo library; the desktop gives it a folder.
    PhotoLibrary& photoLibrary() { return m_photos; }

    // Called after every change, so a front end can mirror the model.
    void setChangeListener(std::function<void()> l) { m_changed = std::move(l); }
    void notifyChanged();

private:
    std::shared_ptr<TextField> makeField(double x, double y, double width, double height, bool multiline);

    std::vector<Alert> m_alerts;
    int m_nextId = 1;
    bool m_activity = false;
    std::vector<Toast> m_toasts;
    std::vector<LocalNotification> m_notifications;
    std::vector<std::weak_ptr<TextField>> m_fields;
    std::weak_ptr<TextField> m_focus;
    bool m_fieldsInEditors = false;
    std::optional<PhotoRequest> m_photo;
    std::function<bool(const std::string&)> m_opener;
    std::vector<std::string> m_opened;
    PhotoLibrary m_photos;
    std::function<void()> m_changed;
    std::optional<std::string> m_video;
};

}  // namespace engine
