// The native-pieces model.
#include "engine/natives.h"

#include <algorithm>

namespace engine {

// Keeps the app's alerts, toasts, text fields, focus, photo picker and video as plain state, and
// tells one change listener when that state changes. State is updated first, then the listener
// runs, and only then the app's own callback, so both see the finished change and may call back
// in. Alerts, fields and picker requests draw their ids from one counter, so an id is not reused
// between them. Fields are held weakly: whoever asked for one owns it.
int Natives::showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                       std::function<void(int)> onAnswer) {
    // Buttons past the third are dropped without an error, so their indexes can't be answered.
    if (buttons.size() > 3) buttons.resize(3);
    int id = m_nextId++;
    m_alerts.push_back({id, title, message, std::move(buttons), std::move(onAnswer)});
    notifyChanged();
    return id;
}

bool Natives::answer(int index) {
    if (m_alerts.empty()) return false;
    // A copy, because pop_back() destroys the stored alert before its callback runs.
    Alert alert = m_alerts.back();
    // An alert without buttons still accepts index 1, so it can be dismissed. With two buttons 1
    // and 2 pass, while 0 or 3 returns false and leaves the alert open.
    if (index < 1 || index > static_cast<int>(std::max<size_t>(1, alert.buttons.size()))) return false;
    m_alerts.pop_back();
    notifyChanged();
    if (alert.onAnswer) alert.onAnswer(index);
    return true;
}

void Natives::cancelAlert(int id) {
    auto before = m_alerts.size();
    std::erase_if(m_alerts, [id](const Alert& a) { return a.id == id; });
    if (m_alerts.size() != before) notifyChanged();
}

void Natives::setActivityIndicator(bool on) {
    if (on == m_activity) return;
    m_activity = on;
    notifyChanged();
}

void Natives::showToast(const std::string& text, int64_t nowMs, int64_t durationMs) {
    m_toasts.push_back({text, nowMs + durationMs});
    notifyChanged();
}

void Natives::showNotification(const std::string& title, const std::string& text) {
    m_notifications.push_back({title, text});
    notifyChanged();
}

void Natives::expireToasts(int64_t nowMs) {
    auto before = m_toasts.size();
    // The end time itself counts as expired: a toast shown at 1000 for 2000 ms goes at 3000.
    std::erase_if(m_toasts, [nowMs](const Toast& t) { return t.until <= nowMs; });
    if (m_toasts.size() != before) notifyChanged();
}

std::shared_ptr<TextField> Natives::makeField(double x, double y, double width, double height,
                                              bool multiline) {
    auto f = std::shared_ptr<TextField>(new TextField(m_nextId++, multiline));
    f->m_natives = this;
    f->setPosition(x, y);
    f->setSize(width, height);
    // Only a weak reference is stored, so a field whose caller drops the returned pointer
    // disappears from fields().
    m_fields.push_back(f);
    notifyChanged();
    return f;
}

std::shared_ptr<TextField> Natives::newTextField(double x, double y, double width, double height) {
    return makeField(x, y, width, height, false);
}

std::shared_ptr<TextField> Natives::newTextBox(double x, double y, double width, double height) {
    return makeField(x, y, width, height, true);
}

std::vector<std::shared_ptr<TextField>> Natives::fields() const {
    std::vector<std::shared_ptr<TextField>> out;
    for (const auto& w : m_fields)
        if (auto f = w.lock(); f && !f->removed()) out.push_back(f);
    return out;
}

std::shared_ptr<TextField> Natives::field(int id) const {
    for (auto& f : fields())
        if (f->id() == id) return f;
    return nullptr;
}

void Natives::setKeyboardFocus(const std::shared_ptr<TextField>& field) {
    auto old = m_focus.lock();
    if (old == field) return;
    // Set before userEnded() and userBegan(), so code they reach already finds the new field in
    // keyboardFocus().
    m_focus = field;
    notifyChanged();
    if (old && !old->removed()) old->userEnded();
    if (field) field->userBegan();
}

int Natives::openPhotoPicker(PhotoSource source, std::string path, std::function<void()> onDone) {
    int id = m_nextId++;
    m_photo = PhotoRequest{id, source, std::move(path), std::move(onDone)};
    notifyChanged();
    return id;
}

bool Natives::finishPhotoPicker() {
    if (!m_photo) return false;
    // Taken out before the reset, so the callback can open another picker without it being cleared
    // afterwards.
    auto done = std::move(m_photo->onDone);
    m_photo.reset();
    notifyChanged();
    if (done) done();
    return true;
}

bool Natives::openURL(const std::string& url) {
    m_opened.push_back(url);
    return m_opener ? m_opener(url) : true;
}

void Natives::notifyChanged() {
    std::erase_if(m_fields, [](const auto& w) { return w.expired(); });
    if (m_changed) {
        // A copy, so a listener that replaces itself through setChangeListener() doesn't destroy
        // the function being run.
        auto cb = m_changed;
        cb();
    }
}

void Natives::playVideo(const std::string& url) {
    m_video = url;
    notifyChanged();
}

void Natives::closeVideo() {
    if (!m_video) return;
    m_video.reset();
    notifyChanged();
}

}  // namespace engine
