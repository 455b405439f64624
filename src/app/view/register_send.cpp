// The registration request and its answer.
#include "view/register_send.h"

#include "class/form.h"
#include "class/myapp.h"
#include "engine/runtime.h"
#include "lib_api.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_record.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// The new member's id and type in the sign-in record. Later screens send `mem_id` and read
// `mem_type`, so they are written beside `member_id` and `member_type`.
void rememberMember(const json& record) {
    // Writing by key into a JSON value that is neither null nor an object throws, so another kind
    // is replaced first.
    if (!myapp.userInfo.is_object()) myapp.userInfo = json::object();
    const json type = record.value("member_type", json()), id = record.value("mb_mem_id", json());
    // A field missing from the record reads as null and leaves the stored value alone, so an
    // incomplete answer does not erase what is known.
    if (!type.is_null()) myapp.userInfo["member_type"] = myapp.userInfo["mem_type"] = type;
    if (!id.is_null()) myapp.userInfo["member_id"] = myapp.userInfo["mem_id"] = id;
}

// Takes the indicator down first, because that is due even when the form is gone. Signing in needs
// both a success record and a non-empty token.
void onAnswer(const json& answer, const std::weak_ptr<Form>& form, const std::string& username,
              const std::string& password) {
    rt().natives().setActivityIndicator(false);
    if (form.expired()) return;
    const json* record = successRecord(answer);
    const std::string token = record ? textOf(*record, "mb_mem_token") : "";
    if (!token.empty()) {
        // Credentials, token and member data are all written before the scene change, so the home
        // screen starts with the new member in place.
        storeCredentials(token, record->value("member_type", json()), username, password);
        myapp.session_token = token;
        rememberMember(*record);
        api::inputLang({{"mem_id", record->value("mb_mem_id", json())}, {"lang", myapp.lang}}, {});
        rt().scenes().gotoScene("homepage", {.effect = engine::SceneEffect::SlideDown, .time = 400});
        return;
    }
    if (hasStatus(answer, "fail") && !messageOf(answer).empty())
        rt().natives().showAlert(dict("sorry"), messageOf(answer), {dict("ok")});
}

}  // namespace

Request sendRegistration(const json& values, std::weak_ptr<Form> form) {
    // Masking is done on a copy, since `values` is still needed with the real password for the
    // request.
    json shown = values;
    for (const char* secret : {"password", "confirmpass"})
        if (shown.contains(secret)) shown[secret] = "***";
    print_r(shown);
    rt().natives().setActivityIndicator(true);

    const std::string username = textOf(values, "username"), password = textOf(values, "password");
    json params = {{"username", username},
                   {"first_name", textOf(values, "firstName")},
                   {"last_name", textOf(values, "lastName")},
                   {"email", textOf(values, "email")},
                   {"password", password},
                   {"deviceid", myapp.deviceID},
                   {"lang", myapp.lang}};
    // Without a push id the key is left out of the request altogether.
    if (myapp.pushID) params["pushid"] = *myapp.pushID;
    // The answer comes after this function has returned, so the name and password are copied in
    // for storeCredentials(). The form is held weakly and can go away while the request is
    // pending.
    return api::memberRegister(params, [form = std::move(form), username, password](const json& answer) {
        onAnswer(answer, form, username, password);
    });
}

}  // namespace app
