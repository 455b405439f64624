// The app under the driver as a member uses it: signing in, and reading what the machine face
// shows from the display tree (by the test names the face gives its pieces).
#pragma once
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app_process.h"

// What the face on screen shows; empty texts when no face is built.
struct FaceView {
    std::string number, phase, time, fresh;  // phase: the highlighted row's text, "" with none
    bool timerLit = false, noSignal = false;
};

inline void collectFace(const nlohmann::json& node, FaceView& view) {
    if (!node.is_object() || !node.value("visible", false)) return;  // nor is anything inside it shown
    const std::string name = node.value("testName", "");
    const std::string text = node.value("text", "");
    if (name == "face-number") view.number = text;
    else if (name == "face-time") view.time = text;
    else if (name == "face-fresh") view.fresh = text;
    else if (name == "timer-lit") view.timerLit = true;
    else if (name == "no-signal") view.noSignal = true;
    else if (name.size() == 8 && name.rfind("row-", 0) == 0 && name.substr(5) == "-on") view.phase = text;
    if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (const auto& child : *children) collectFace(child, view);
}

inline FaceView readFace(AppProcess& app) {
    FaceView view;
    collectFace(app.send({{"cmd", "tree"}})["tree"], view);
    return view;
}

inline bool consoleHas(AppProcess& app, const std::string& line) {
    const auto lines = app.send({{"cmd", "console"}})["lines"];
    for (const auto& l : lines)
        if (l == line) return true;
    return false;
}

// From the landing screen to the home screen, signed in with a username and password.
inline void signIn(AppProcess& app, const std::string& username, const std::string& password) {
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "Login with Email"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "login"}, {"timeout_ms", 2000}})["ok"], true);
    const auto fields = app.send({{"cmd", "fields"}})["fields"];
    for (const auto& field : fields) {
        const std::string& text = field["secure"] == true ? password : username;
        ASSERT_EQ(app.send({{"cmd", "type"}, {"field", field["id"]}, {"text", text}})["ok"], true);
    }
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "ลงชื่อเข้าใช้"}})["ok"], true);  // "Sign in"
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 10000}})["ok"], true)
        << app.send({{"cmd", "console"}}).dump();
}

// The member's wallet balance (credit plus bonus) as the app last read it.
inline double walletBalance(AppProcess& app) {
    const auto member = app.send({{"cmd", "state"}, {"field", "MemberInfo"}})["value"];
    const auto wallet = member.is_object() ? member.value("wallet", nlohmann::json::object()) : nlohmann::json::object();
    return wallet.value("credit", 0.0) + wallet.value("bonus", 0.0);
}
