// The photo confirmation: the photo fading in on white under a light veil, the bottom bar with
// the confirm button and the back text, and the re-save that sizes the photo as shown.
#include "view/confirm_photo.h"

#include <cstdint>

#include "class/myapp.h"
#include "class/ui_text.h"
#include "engine/image.h"
#include "engine/lifetime.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_files.h"
#include "lib_util_pictures.h"
#include "lib_util_time.h"
#include "touch_end.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// Shows one cached photo and, once confirmed, saves it under a new name and moves on. The scene's
// params name the photo and the scenes to go back or on to. myapp.photoFiles maps the photo's name
// to its file in the cache folder; build reads that entry and confirm replaces it, so the next
// scene finds the new file under the same photo name. m_photo is set only while there is a picture
// to keep, and m_leave both delays the departure and marks a save under way.
constexpr double kPhotoShare = 0.9;
constexpr double kAboveMiddle = 30;
constexpr double kBarHeight = 60;
constexpr int64_t kFadeInMs = 400;
constexpr int64_t kSavingMs = 1000;
constexpr int64_t kChangeMs = 400;

// Falls back to the home page, so a caller that names no scene still gives the buttons somewhere
// to go.
std::string sceneParam(const nlohmann::json& params, const char* field) {
    std::string name = textOf(params, field);
    return name.empty() ? "homepage" : name;
}

}  // namespace

void ConfirmPhoto::show(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    // Anything but an object becomes an empty one, so the field lookups hold; the screen then has
    // no photo and both ways out lead home.
    m_params = event.params.is_object() ? event.params : nlohmann::json::object();
    build();
}

void ConfirmPhoto::hide(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Did) return;
    // Stops a pending move to the next scene, which would otherwise pull the member away from
    // wherever they have gone since.
    m_leave.cancel();
    view()->removeAll();
    m_photo.reset();
}

void ConfirmPhoto::build() {
    auto& runtime = rt();
    auto& v = *view();
    v.removeAll();
    double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();

    auto ground = engine::RectShape::create(w / 2, h / 2, w, h);
    ground->setFillColor({1, 1, 1, 1});
    v.insert(ground);

    std::string photoName = textOf(m_params, "photoName");
    auto current = myapp.photoFiles.find(photoName);
    if (current != myapp.photoFiles.end()) {
        runtime.assets().forget(current->second, engine::Folder::Cache);
        m_photo = engine::Image::create(runtime.assets(), current->second, engine::Folder::Cache);
    }
    // Fails both when the name has no entry and when the file did not load.
    if (m_photo && m_photo->loaded()) {
        // Nine tenths of the width: 288 on a screen 320 wide. The size set here is also the one
        // confirm saves.
        containImage(w * kPhotoShare, 0, *m_photo);
        m_photo->setPosition(w / 2, h / 2 - kAboveMiddle);
        m_photo->setAlpha(0);
        v.insert(m_photo);
        runtime.transitions().to(m_photo, {.alpha = 1.0, .time = kFadeInMs});
    } else {
        console().print("confirmPhoto: no picture for \"" + photoName + "\"");
        // Drops an image that was created but not loaded, so that confirm can take a null m_photo
        // to mean nothing to save.
        m_photo.reset();
    }

    // Inserted after the photo and before the bar, so it dims the photo but leaves the bar and its
    // buttons clear.
    auto veil = engine::RectShape::create(w / 2, h / 2, w, h);
    veil->setFillColor({0, 0, 0, 0.15f});
    v.insert(veil);

    auto bar = engine::RectShape::create(w / 2, h - kBarHeight / 2, w, kBarHeight);
    bar->setFillColor({1, 1, 1, 1});
    v.insert(bar);
    auto button =
        engine::Image::create(runtime.assets(), "assets/login-button.png", engine::Folder::Resource);
    button->setPosition(w * 0.62, h - kBarHeight / 2);
    button->setTestName("confirm");
    v.insert(button);
    auto label = newText(dict("confirm"), myapp.newFontBold, 16, {1, 1, 1, 1});
    label->setPosition(button->x(), button->y());
    v.insert(label);
    onTouchEnded(button, [weak = engine::weakSelf(this)] {
        if (auto self = weak.lock()) self->confirm();
    });

    auto back =
        newText("< " + dict("back"), myapp.mainFontBold, 16, myapp.themeColor, engine::TextAlign::Left);
    back->setAnchor(0, 0.5);
    back->setPosition(16, h - kBarHeight / 2);
    // Lets the text itself receive the touch wired below.
    back->setHitTestable(true);
    v.insert(back);
    onTouchEnded(back, [weak = engine::weakSelf(this)] {
        auto self = weak.lock();
        if (!self) return;
        // Passes no params and leaves the photo's entry as it was, unlike the way on.
        rt().scenes().gotoScene(sceneParam(self->m_params, "backTo"),
                                {.effect = engine::SceneEffect::SlideRight, .time = kChangeMs});
    });
}

// The steps depend on their order: the old file is removed while the entry still names it, then
// the entry gets the new name, then the picture is written there.
void ConfirmPhoto::confirm() {
    if (m_leave.active()) return;  // saving already
    auto& runtime = rt();
    std::string photoName = textOf(m_params, "photoName");
    auto current = myapp.photoFiles.find(photoName);
    if (!m_photo || current == myapp.photoFiles.end()) return;  // nothing to keep
    removeFile(current->second, engine::Folder::Cache);
    // The cast drops any fraction of the time, so 1234.9 gives "photo-1234.jpg".
    std::string saved = "photo-" + std::to_string(static_cast<int64_t>(wallNow())) + ".jpg";
    // `current` points into the shared map, so this changes what other scenes look up.
    current->second = saved;
    if (!engine::saveAsJpeg(*m_photo, runtime.assets(), runtime.pixelsPerUnit(),
                            runtime.assets().pathOf(saved, engine::Folder::Cache)))
        console().print("confirmPhoto: could not save \"" + saved + "\"");
    runtime.natives().setActivityIndicator(true);
    // From here until it fires, m_leave is active and further taps return at the top. The save
    // call has already returned; the delay keeps the indicator up for a second.
    m_leave = runtime.timers().performWithDelay(
        kSavingMs, [weak = engine::weakSelf(this)](const engine::TimerEvent&) {
            // Done before the scene is checked, so the indicator goes off even if the scene is
            // gone.
            rt().natives().setActivityIndicator(false);
            auto self = weak.lock();
            if (!self) return;
            // Hands the params on whole, so the next scene receives photoName and can find the new
            // file by it.
            rt().scenes().gotoScene(
                sceneParam(self->m_params, "nextTo"),
                {.effect = engine::SceneEffect::SlideLeft, .time = kChangeMs, .params = self->m_params});
        });
}

}  // namespace app
