// Sign-in with the typed username and password, and the forgot-password request.
#include "view/login_flows.h"

#include <string>

#include "class/myapp.h"
#include "class/popup_mod.h"
#include "class/popupfield.h"
#include "engine/runtime.h"
#include "engine/text_field.h"
#include "lib_api.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// A one-button popup over the hidden entries, which come back when it is answered.
void popupOverEntries(const std::shared_ptr<LoginEntries>& entries, const std::string& title,
                      const std::string& content) {
    // The callback ignores which button was chosen, so closing the popup without a choice brings
    // the entries back as well.
    entries->setShown(false);
    pm.create(6,
              [weak = std::weak_ptr(entries)](std::optional<int>) {
                  if (auto entries = weak.lock()) entries->setShown(true);
              },
              {.title = title, .content = content, .btn = {dict("ok")}});
}

void onSignInAnswer(const std::weak_ptr<LoginEntries>& weak, const std::string& username,
                    const std::string& password, const json& answer) {
    auto entries = weak.lock();
    if (!entries) return;  // the screen went away while the request was out
    entries->signingIn = false;
    const json* record = successRecord(answer);
    const std::string token = record ? textOf(*record, "member_token") : "";
    if (token.empty()) {
        popupOverEntries(entries, dict("sorry"), refusalOf(answer));
        return;
    }
    storeCredentials(token, record->value("member_type", json()), username, password);
    myapp.session_token = token;
    myapp.userInfo = *record;
    followAppLanguage(*record);
    rt().scenes().gotoScene("homepage", {.effect = engine::SceneEffect::SlideLeft, .time = 400});
}

void requestReset(const std::shared_ptr<LoginEntries>& entries, const std::string& username) {
    auto& natives = rt().natives();
    // An empty name never reaches the server; the entries are shown again so the member can go on.
    if (username.empty()) {
        natives.showAlert(dict("sorry"), dict("enter_your_register_username"), {dict("ok")});
        entries->setShown(true);
        return;
    }
    // Stays up until the answer takes it down, whatever status that answer has.
    natives.setActivityIndicator(true);
    // The answer needs nothing of the screen: it is handled even after the member left.
    api::resetPass({{"username", username}}, [](const json& answer) {
        auto& natives = rt().natives();
        if (hasStatus(answer, "success"))
            natives.showAlert(dict("success"), dict("new_password_will_be_send_to_your_email"), {dict("ok")});
        natives.setActivityIndicator(false);
    });
    // The entries return without waiting for the answer.
    entries->setShown(true);
}

}  // namespace

void LoginEntries::setShown(bool shown) {
    // Changing the alpha keeps the fields and their typed text in place. The null check covers a
    // set whose fields are not assigned yet.
    for (const auto& entry : {username, password})
        if (entry) entry->setAlpha(shown ? 1 : 0);
}

void signIn(const std::shared_ptr<LoginEntries>& entries) {
    if (entries->signingIn) return;  // one answer, one popup at most
    // Read once and carried into the answer, so the stored credentials are the ones that were
    // sent, even if the member edits the entries meanwhile.
    const std::string username = entries->username->text(), password = entries->password->text();
    // Checked first, so with both entries empty the member gets the username message alone.
    if (username.empty()) return popupOverEntries(entries, "FROTHLY", dict("non_username"));
    if (password.empty()) return popupOverEntries(entries, "FROTHLY", dict("non_password"));
    json params = {{"username", username},         {"password", password}, {"osmobile", api::osMobile()},
                   {"version", myapp.app_version}, {"source", "app"},      {"type", 1}};
    if (myapp.pushID) params["pushid"] = *myapp.pushID;
    // Raised after the checks for empty entries, because they return without a request and no
    // answer would come to lower it.
    entries->signingIn = true;
    // The entries own their request list, so a strong reference in the callback could make them
    // keep themselves alive.
    auto onAnswer = [weak = std::weak_ptr(entries), username, password](const json& answer) {
        onSignInAnswer(weak, username, password, answer);
    };
    entries->requests.add(api::memberLogin(params, onAnswer));
}

void forgotPassword(const std::shared_ptr<LoginEntries>& entries) {
    entries->setShown(false);
    std::weak_ptr<LoginEntries> weak = entries;
    // The first callback leads to requestReset(), which shows the entries again on both of its
    // paths; the second brings them back without a request.
    PopupField().create(
        json::object(),
        [weak](const json& typed) {
            auto entries = weak.lock();
            if (!entries) return;
            // Anything typed that is not a JSON object is treated as an empty name.
            requestReset(entries, typed.is_object() ? textOf(typed, "username") : "");
        },
        [weak] {
            if (auto entries = weak.lock()) entries->setShown(true);
        });
}

}  // namespace app
