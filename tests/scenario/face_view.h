// What a driven app shows of the member's machine face, read from the display tree (by the test
// names the face gives its pieces).
#pragma once
#include <string>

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
