// The Facebook sign-in flows of the landing screen.
#include "view/facebook_flow.h"

#include "class/db.h"
#include "class/myapp.h"
#include "engine/runtime.h"
#include "lib_api.h"
#include "lib_facebook.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_avatar.h"
#include "lib_util_files.h"
#include "services/facebook.h"
#include "view/landing.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// storeProfileAndSignIn reads id, name, email, first_name and last_name from the answer, so these
// must stay in the list.
constexpr const char* kProfileFields = "id, email, first_name, last_name , name , name_format";
constexpr const char* kGraphAddress = "https://graph.facebook.com";

// Accepts the number 1 or the text "1". An absent field becomes a null value, which is neither,
// and a boolean true does not count.
bool needsUpdate(const nlohmann::json& record) {
    const auto& v = record.contains("need_update") ? record["need_update"] : nlohmann::json();
    return (v.is_number() && v.get<double>() == 1) || (v.is_string() && v.get<std::string>() == "1");
}

// The link is copied out of the record and the landing screen held weakly, because the alert's
// callback may run after both are gone.
void updatePrompt(const nlohmann::json& record, const std::weak_ptr<Landing>& landing) {
    std::string link = myapp.os == "ios"       ? textOf(record, "ios_path")
                       : myapp.os == "android" ? textOf(record, "android_path")
                                               : "";
    rt().natives().showAlert(dict("warning"), dict("please_update_version"), {dict("ok"), dict("cancel")},
                             [link, landing](int button) {
                                 // Buttons count from 1 in the order of the labels, so 1 is `ok`.
                                 // Any other result takes the path below, which clears the
                                 // sign-in.
                                 if (button == 1) {
                                     rt().natives().openURL(link);
                                     return;
                                 }
                                 removeFileInDir("jpg", "");
                                 removeFileInDir("png", "");
                                 // The member record, keys, avatar and token are cleared before
                                 // rebuild(), so the rebuilt screen starts without them. The
                                 // clearing happens even if the screen has gone.
                                 myapp.MemberInfo = nlohmann::json::object();
                                 db().removeSignInKeys();
                                 forgetAvatar();
                                 myapp.session_token.reset();
                                 // Already on this screen: it shows the welcome view anew.
                                 if (auto self = landing.lock()) self->rebuild();
                             });
}

}  // namespace

// The update request is tested before the token: an answer carrying both shows the prompt and
// stores no token. A success record without a token falls through to the refusal, which alerts
// only when there is a reason to show. On false, signIn calls failed().
bool handleFacebookAnswer(const nlohmann::json& answer, const std::weak_ptr<Landing>& landing) {
    rt().natives().setActivityIndicator(false);
    const nlohmann::json* record = successRecord(answer);
    if (record && needsUpdate(*record)) {
        updatePrompt(*record, landing);
        return true;
    }
    std::string token = record ? textOf(*record, "member_token") : "";
    if (!token.empty()) {
        // The token goes both to the database and to the running session, and the record to
        // userInfo, before the scene changes, so that `homepage` finds them in place.
        db().SET_DATA("member_token", token);
        myapp.session_token = token;
        myapp.userInfo = *record;
        followAppLanguage(*record);
        rt().scenes().gotoScene("homepage", {.effect = engine::SceneEffect::SlideDown, .time = 400});
        return true;
    }
    if (std::string reason = refusalOf(answer); !reason.empty())
        rt().natives().showAlert(dict("sorry"), reason, {dict("ok")});
    return false;
}

FacebookFlow::FacebookFlow(std::weak_ptr<Landing> landing, Mode mode)
    : m_landing(std::move(landing)), m_mode(mode) {}

// The flow must already be owned by a shared_ptr, since shared_from_this throws otherwise; this is
// why the work is not in the constructor. The weak capture lets the flow be destroyed while the
// service still holds the callback.
void FacebookFlow::start() {
    std::weak_ptr<FacebookFlow> weak = shared_from_this();
    facebook().init([weak](const services::FacebookEvent& e) {
        if (auto self = weak.lock()) self->onEvent(e);
    });
    // The button flow goes on at once; the automatic one waits for the service to be ready.
    if (m_mode == Mode::Button) takeToken();
}

// Drives the flow from one service event to the next. A full login runs LoginSucceeded, graphMe,
// RequestAnswered, then storeProfileAndSignIn; each failure or cancellation ends in failed().
void FacebookFlow::onEvent(const services::FacebookEvent& e) {
    using Kind = services::FacebookEventKind;
    switch (e.kind) {
        case Kind::Initialized:
            // In Button mode start() has already called takeToken, and a second call here would
            // start the sign-in twice.
            if (m_mode == Mode::Automatic) takeToken();
            return;
        case Kind::SessionConnected:
            loginThenProfile();
            return;
        case Kind::DialogConnected:
            return;
        case Kind::LoginSucceeded:
            if (auto token = facebook().accessToken()) {
                // Kept in the object because the profile arrives in a later event, whose handler
                // needs the token for the sign-in.
                m_token = token->token;
                facebook().graphMe(kProfileFields);
            } else {
                failed();
            }
            return;
        case Kind::RequestAnswered: {
            // With exceptions turned off, unreadable text gives a discarded value. That is not an
            // object, so it fails the next test like any other unusable profile.
            auto profile = nlohmann::json::parse(e.response, nullptr, false);
            // The id is indispensable: it is stored as facebook_id and forms part of the picture
            // address.
            if (!profile.is_object() || textOf(profile, "id").empty()) {
                failed();
                return;
            }
            storeProfileAndSignIn(profile, m_token);
            return;
        }
        case Kind::LoginCancelled:
        case Kind::LoginFailed:
        case Kind::RequestFailed:
            failed();
            return;
    }
}

// The short way needs both a token and a stored facebook_id, because signIn takes the profile from
// the database. With either absent, the login runs and the profile is fetched first.
void FacebookFlow::takeToken() {
    auto token = facebook().accessToken();
    if (token && db().GET_DATA("facebook_id")) {
        signIn(token->token);
        return;
    }
    loginThenProfile();
}

void FacebookFlow::loginThenProfile() { facebook().login({"public_profile"}); }

// Must store everything before calling signIn, which reads these keys back. For id "42" the avatar
// is kGraphAddress followed by "/42/picture?type=large".
void FacebookFlow::storeProfileAndSignIn(const nlohmann::json& profile, const std::string& token) {
    std::string id = textOf(profile, "id");
    db().SET_DATA("facebook_id", id);
    db().SET_DATA("username", textOf(profile, "name"));
    db().SET_DATA("email", textOf(profile, "email"));
    db().SET_DATA("avatar", std::string(kGraphAddress) + "/" + id + "/picture?type=large");
    db().SET_DATA("fname", textOf(profile, "first_name"));
    db().SET_DATA("lname", textOf(profile, "last_name"));
    signIn(token);
}

// Reads the profile from the database, so takeToken, which has no profile at hand, and
// storeProfileAndSignIn send the same request. A key that was never stored is sent as "".
void FacebookFlow::signIn(const std::string& token) {
    rt().natives().setActivityIndicator(true);
    auto stored = [](const char* key) { return db().GET_DATA(key).value_or(""); };
    nlohmann::json params = {{"fb_email", stored("email")},
                             {"fb_name", stored("username")},
                             {"fb_avatar", stored("avatar")},
                             {"fb_id", stored("facebook_id")},
                             {"fb_token", token},
                             {"version", myapp.app_version},
                             {"osmobile", api::osMobile()},
                             {"type", 2},
                             {"deviceid", myapp.deviceID},
                             {"fb_fname", stored("fname")},
                             {"fb_lname", stored("lname")}};
    // Without a push id the field is left out altogether, not sent empty.
    if (myapp.pushID) params["pushid"] = *myapp.pushID;
    std::weak_ptr<FacebookFlow> weak = shared_from_this();
    // m_requests cancels the request if the flow is destroyed first. While an answer is handled,
    // `self` keeps the flow alive, even if going to `homepage` makes the landing screen let go of
    // it.
    m_requests.add(api::memberLogin(params, [weak](const nlohmann::json& answer) {
        auto self = weak.lock();
        if (!self) return;
        if (!handleFacebookAnswer(answer, self->m_landing)) self->failed();
    }));
}

// The common end of a cancelled or failed login, an unusable profile and a refused sign-in. The
// indicator goes off in both modes; the landing screen is held weakly and may be gone.
void FacebookFlow::failed() {
    rt().natives().setActivityIndicator(false);
    if (m_mode != Mode::Automatic) return;  // the welcome view is already there
    if (auto landing = m_landing.lock()) landing->showWelcome();
}

}  // namespace app
