// Sign-out, in the order that keeps a signed-out member's answers and channels from arriving.
#include "sign_out.h"

#include "class/db.h"
#include "class/myapp.h"
#include "class/popup_mod.h"
#include "class/previewAsset.h"
#include "engine/runtime.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_avatar.h"
#include "lib_util_channels.h"
#include "requests.h"

namespace app {

void signOut() {
    cancelAllRequests();  // no answer of the signed-out member may arrive after this
    unsubcribeAll();
    pm.clearAll();
    auto& runtime = rt();
    runtime.natives().setActivityIndicator(false);
    myapp.MemberInfo = json::object();
    removeSignInKeys();
    forgetAvatar();
    myapp.session_token.reset();
    auto& scenes = runtime.scenes();
    scenes.removeHidden();
    myapp.Dashboard.reset();
    closePaymentPreview();  // after the dashboard went, which it would reload
    scenes.gotoScene("landing", {.effect = engine::SceneEffect::ZoomOutInFade, .time = 400});
}

void endRefusedSession() {
    signOut();
    rt().natives().showAlert(dict("sorry"), dict("session_ended"), {dict("ok")});
}

}  // namespace app
