// The request frame: URL, the three headers, the body, the answer handling in its fixed order.
#include "lib_api_call.h"

#include "class/myapp.h"
#include "engine/console.h"
#include "engine/http.h"
#include "engine/runtime.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_format.h"
#include "lib_util_text.h"
#include "sign_out.h"

namespace app {

namespace {

// Sends one form-encoded request to the back-end and turns whatever comes back into a JSON object
// for the callback. apiCall builds the URL, headers and body, logs the call with secret values
// masked, and hands the response to handleResponse. Network failures, statuses 500 and 504 and
// unreadable bodies all give the same failure record, so callers have one shape of failure to
// check.
int g_timeoutMs = 90000;

// Values that never reach the console.
bool isSecretParam(const std::string& name) {
    // Names are compared exactly, and a name missing from this list is logged as it stands, so a
    // new secret parameter has to be added here.
    static const char* kSecrets[] = {"password", "oldpassword", "newpassword",
                                     "fb_token", "omisetoken",  "mem_token"};
    for (const char* s : kSecrets)
        if (name == s) return true;
    return false;
}

// Strings are returned bare, since dump() would put quotes around them; arrays and objects do fall
// through to dump() and are sent as JSON text.
std::string valueText(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    // Unsigned first: an unsigned number also counts as an integer, and 2^63 and more would
    // turn negative as a signed one.
    if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_number_float()) return numberText(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    return v.dump();
}

void networkFailure(const ApiCallback& callback) {
    auto& natives = rt().natives();
    natives.setActivityIndicator(false);
    natives.showAlert(dict("sorry"), dict("network_error"), {dict("ok")});
    console().print("Network error!");
    callback(failureRecord());
}

// The back-end's mark of a token it no longer takes (expired or revoked), given for the token the
// app holds now. A refusal of an older token, or of none, is an ordinary failure answer.
bool refusesHeldToken(const engine::HttpResponse& r, const json& answer, const std::string& sentToken) {
    const auto mark = answer.find("error");
    return r.status == 401 && mark != answer.end() && *mark == "invalid_token" && !sentToken.empty() &&
           myapp.session_token == sentToken;
}

std::string tokenSent(const json& params) {
    const auto token = params.find("mem_token");  // end() of anything but a record
    return token != params.end() && token->is_string() ? token->get<std::string>() : "";
}

void handleResponse(const engine::HttpResponse& r, const std::string& sentToken,
                    const ApiCallback& callback) {
    switch (r.outcome) {
        case engine::HttpOutcome::NetworkError:
        case engine::HttpOutcome::Timeout:
        case engine::HttpOutcome::Cancelled:
            networkFailure(callback);
            return;
        case engine::HttpOutcome::Answered:
            break;
    }
    if (r.status == 500 || r.status == 504) {
        console().print("Request error!");
        callback(failureRecord());
        return;
    }
    json answer = json::parse(r.body, nullptr, false);
    if (!answer.is_object()) {
        rt().natives().setActivityIndicator(false);
        callback(failureRecord());
        return;
    }
    if (refusesHeldToken(r, answer, sentToken)) {
        // Signing out cancels every request, this one's callback with them.
        endRefusedSession();
        return;
    }
    if (answer.contains("error")) rt().natives().setActivityIndicator(false);
    callback(answer);
}

}  // namespace

json failureRecord() { return json{{"Status", "fail"}}; }

// The value is copied into each request as it is built, so a change affects later calls only.
void setApiTimeoutMs(int ms) { g_timeoutMs = ms; }

// Null values are left out and each pair ends with an ampersand: {"a":1,"b":null,"c":true} becomes
// "a=1&c=true&".
std::string formBody(const json& params) {
    std::string body;
    if (!params.is_object()) return body;
    for (const auto& [name, value] : params.items()) {
        if (value.is_null()) continue;
        body += urlEncode(name) + "=" + urlEncode(valueText(value)) + "&";
    }
    return body;
}

// Works on a copy for the console, so masking does not change what is sent. Nulls are skipped as
// in formBody, which keeps the log in step with the body.
std::string maskedParams(const json& params) {
    if (!params.is_object()) return "{}";
    json shown = json::object();
    for (const auto& [name, value] : params.items()) {
        if (value.is_null()) continue;
        shown[name] = isSecretParam(name) ? json("***") : value;
    }
    return shown.dump();
}

Request apiCall(const std::string& endpoint, const json& params, ApiCallback callback,
                const std::string& method) {
    engine::HttpRequest request;
    request.method = method.empty() ? "POST" : method;
    request.url = myapp.ApiURL + "frothlyv" + myapp.api_version + "/" + endpoint;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                       {"Accept-Language", "en-US"},
                       {"Authorization", myapp.auKey}};
    request.body = formBody(params);
    request.timeoutMs = g_timeoutMs;
    console().print("Call URI = " + request.url + " " + request.method + " Authorization: *** " +
                    maskedParams(params));
    auto cb = callback ? std::move(callback) : ApiCallback([](const json&) {});
    return trackRequest(http().request(
        std::move(request),
        [cb, token = tokenSent(params)](const engine::HttpResponse& r) { handleResponse(r, token, cb); }));
}

}  // namespace app
