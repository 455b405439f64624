// Steps a member takes through a driven app, and the outside calls a scenario makes to the world:
// sign in, read what shows, wait for it, and the operator's and the back-end's endpoints.
#pragma once
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "app_process.h"
#include "sim/sim_support.h"

namespace road {

using nlohmann::json;

// (The answer is kept whole: a loop over a part of a temporary would read freed memory.)
inline bool shows(AppProcess& app, const std::string& text) {
    const json answer = app.send({{"cmd", "texts"}});
    for (const auto& entry : answer["texts"])
        if (entry["text"] == text) return true;
    return false;
}

// The first text a member sees that starts with `prefix`, or "".
inline std::string shownStartingWith(AppProcess& app, const std::string& prefix) {
    const json answer = app.send({{"cmd", "texts"}});
    for (const auto& entry : answer["texts"]) {
        const std::string text = entry.value("text", "");
        if (text.rfind(prefix, 0) == 0) return text;
    }
    return {};
}

// Advances until `text` shows; the virtual ms it took, or -1 when it did not within `timeoutMs`.
inline int64_t waitFor(AppProcess& app, const std::string& text, int64_t timeoutMs) {
    json answer = app.send({{"cmd", "waitFor"}, {"text", text}, {"timeout_ms", timeoutMs}});
    return answer["ok"] == true ? answer.value("waited_ms", int64_t{0}) : -1;
}

inline void advance(AppProcess& app, int64_t ms) {
    ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", ms}})["ok"], true);
}

// The member's wallet balance (credit plus bonus) as the app last read it.
inline double walletBalance(AppProcess& app) {
    const json member = app.send({{"cmd", "state"}, {"field", "MemberInfo"}})["value"];
    const json wallet = member.is_object() ? member.value("wallet", json::object()) : json::object();
    return wallet.value("credit", 0.0) + wallet.value("bonus", 0.0);
}

inline bool popupShow(AppProcess& app) {
    return app.send({{"cmd", "state"}, {"field", "popupShow"}})["value"] == true;
}

// Console lines since the last call that contain `part`.
inline int consoleCount(AppProcess& app, const std::string& part) {
    int count = 0;
    const json answer = app.send({{"cmd", "console"}});
    for (const auto& line : answer["lines"])
        if (line.is_string() && line.get<std::string>().find(part) != std::string::npos) ++count;
    return count;
}

// From the first screen, types the username and password and taps sign in.
inline void enterCredentials(AppProcess& app, const std::string& username, const std::string& password) {
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "Login with Email"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "login"}, {"timeout_ms", 2000}})["ok"], true);
    const json fields = app.send({{"cmd", "fields"}})["fields"];
    ASSERT_EQ(fields.size(), 2u) << fields.dump();
    for (const auto& field : fields) {
        const std::string& text = field["secure"] == true ? password : username;
        ASSERT_EQ(app.send({{"cmd", "type"}, {"field", field["id"]}, {"text", text}})["ok"], true);
    }
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "ลงชื่อเข้าใช้"}})["ok"], true);  // "Sign in"
}

// Signs in by username and password from the first screen, on to the home screen.
inline void signIn(AppProcess& app, const std::string& username, const std::string& password) {
    ASSERT_NO_FATAL_FAILURE(enterCredentials(app, username, password));
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 10000}})["ok"], true);
}

// One HTTP call to the world, answered while the driven app waits for its next command (10 s at
// most); the answer's JSON, or null.
inline json worldCall(const QByteArray& method, const std::string& url, const std::string& key,
                      const QByteArray& form = {}) {
    const simtest::HttpResult result = simtest::http(method, url, form,
                                                     {{"Content-Type", "application/x-www-form-urlencoded"},
                                                      {"Authorization", QByteArray::fromStdString(key)}});
    const json answer = result.asJson();
    return answer.is_discarded() ? json() : answer;
}

// The operator's endpoint `path` of the app's embedded world.
inline json operatorCall(AppProcess& app, const QByteArray& method, const std::string& path) {
    const json world = app.send({{"cmd", "world"}})["world"];
    return worldCall(method, world.value("world.operator", "") + path, world.value("world.operator_key", ""));
}

// The back-end's endpoint `name` of the app's embedded world, with a form of text fields.
inline json backendCall(AppProcess& app, const std::string& name,
                        const std::map<std::string, std::string>& fields) {
    const json world = app.send({{"cmd", "world"}})["world"];
    return worldCall("POST", world.value("backend.url_pro", "") + "frothlyv1.1/" + name,
                     world.value("backend.auth_key", ""), simtest::formBody(fields));
}

}  // namespace road
