// The profile photo: the "Add Photo" choice, the camera or library picker into the cache folder,
// and the reload that uploads the confirmed photo and replaces the avatar.
#include <cstdint>

#include "class/db.h"
#include "class/member_fields.h"
#include "class/myapp.h"
#include "class/profile.h"
#include "engine/console.h"
#include "engine/group.h"
#include "engine/runtime.h"
#include "lib_api.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_files.h"
#include "lib_util_time.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// Works in two halves joined by `m_photoName`. The first goes from the alert through a delayed
// picker to the `confirmPhoto` scene; the second, `reload`, uploads the file, attaches it to the
// member and reads the member again, each request starting only after the one before succeeded.
// The callbacks hold the profile weakly, so the chain ends when the page is gone. The avatar is
// redrawn only after the last answer.
constexpr int64_t kPickerDelayMs = 100;

std::string stampedName(const std::string& prefix) {
    return prefix + std::to_string(static_cast<int64_t>(wallNow())) + ".jpg";
}

}  // namespace

// Button numbers follow the order of the labels and start at 1: 1 is the camera, 2 the library, 3
// cancel.
void Profile::choosePhoto() {
    rt().natives().showAlert(
        "Add Photo", dict("add_photo"),
        {dict("take_from_camera"), dict("choose_from_library"), dict("cancel")},
        [weak = weakSelf()](int button) {
            auto self = weak.lock();
            if (!self || button == 3) return;
            self->takePhoto(button == 1 ? engine::PhotoSource::Camera : engine::PhotoSource::Library);
        });
}

// The previous photo is deleted before `m_photoName` changes, since its name is not kept elsewhere
// in the profile. A fresh name for each attempt lets `photoTaken` tell from the file alone whether
// this attempt gave a picture. Cancelling the timer makes a second choice within 100 ms replace
// the first.
void Profile::takePhoto(engine::PhotoSource source) {
    if (fileExists(m_photoName, engine::Folder::Cache)) removeFile(m_photoName, engine::Folder::Cache);
    m_photoName = stampedName("photo-");
    m_openPicker.cancel();
    m_openPicker = rt().timers().performWithDelay(
        kPickerDelayMs, [weak = weakSelf(), source](const engine::TimerEvent&) {
            auto self = weak.lock();
            if (!self) return;
            std::string path = rt().assets().pathOf(self->m_photoName, engine::Folder::Cache);
            rt().natives().openPhotoPicker(source, path, [weak] {
                if (auto self = weak.lock()) self->photoTaken();
            });
        });
}

// The picker's callback carries no result, so the presence of the file decides: without it the
// user gets a warning and stays on the page.
void Profile::photoTaken() {
    if (!fileExists(m_photoName, engine::Folder::Cache)) {
        rt().natives().showAlert(dict("warning"), dict("please_take_photo"), {dict("ok")});
        return;
    }
    // `reload` looks the photo up under this name and does nothing when the entry is missing.
    myapp.photoFiles[m_photoName] = m_photoName;
    rt().scenes().gotoScene("confirmPhoto", {.effect = engine::SceneEffect::SlideLeft,
                                             .time = 400,
                                             .params = {{"photoName", m_photoName},
                                                        {"backTo", "homepage"},
                                                        {"nextTo", "homepage"},
                                                        {"page", "profile"},
                                                        {"reload", true}}});
}

// Safe to call with no new photo: without an entry in `photoFiles` or without its file in the
// cache it only logs.
void Profile::reload() {
    auto current = myapp.photoFiles.find(m_photoName);
    if (current == myapp.photoFiles.end() || !fileExists(current->second, engine::Folder::Cache)) {
        console().print("Profile: no confirmed photo \"" + m_photoName + "\" to upload");
        return;
    }
    m_requests.add(api::uploadImage({{"file", current->second}, {"mod", 1}}, [weak = weakSelf()](
                                                                                 const json& answer) {
        auto self = weak.lock();
        const json* uploaded = successRecord(answer);
        // An answer without `imagefile` stops here, before the member's profile is touched.
        if (!self || !uploaded || !uploaded->is_object() || !uploaded->contains("imagefile")) return;
        json params = memberIdAndType();
        params["imagefile"] = (*uploaded)["imagefile"];
        self->m_requests.add(api::updateProfile(params, [weak](const json& answer) {
            auto self = weak.lock();
            if (!self || !hasStatus(answer, "success")) return;  // the old avatar stays
            rt().natives().setActivityIndicator(true);
            self->m_requests.add(api::getMemberInfo(memberReadParams("mem_id"), [weak](const json& answer) {
                // Comes before the checks, so the indicator also goes off when the read failed or
                // the page is gone.
                rt().natives().setActivityIndicator(false);
                auto self = weak.lock();
                const json* member = successRecord(answer);
                if (!self || !member) return;
                // Must precede the redraw, because `addAvatar` takes the picture's name from this
                // record.
                myapp.MemberInfo = *member;
                self->showNewAvatar();
            }));
        }));
    }));
}

// The old file is removed while `myapp.avatar` still names it. The new name is then set and stored
// before `addAvatar`, which passes it on to `createAvatar`.
void Profile::showNewAvatar() {
    removeFile(myapp.avatar, engine::Folder::Documents);
    if (m_avatar) m_avatar->removeSelf();
    myapp.avatar = stampedName("avatar-");
    db().SET_DATA("avatar", myapp.avatar);
    addAvatar();
    myapp.reloadHome = true;
}

}  // namespace app
