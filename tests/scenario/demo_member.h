// Scenario steps shared by the tests that play the demo member against the embedded world: the
// sign-in through the login screen, opening the dashboard's cover, finding objects by test name
// in the driver's tree, and the ticks of the branch finder.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_process.h"
#include "member_road.h"

namespace scenario {

// The demo member through the login screen, in Thai (the language of a first start), until the
// home screen shows.
inline void signInAsDemo(AppProcess& app) {
    road::signIn(app, "demo", "demo1234");
    app.send({{"cmd", "advance"}, {"ms", 1000}});
}

// The first node of the driver's tree, depth first, that `match` accepts; null when none does.
inline const nlohmann::json* findNode(const nlohmann::json& node,
                                      const std::function<bool(const nlohmann::json&)>& match) {
    if (match(node)) return &node;
    if (!node.contains("children")) return nullptr;
    for (const auto& child : node["children"])
        if (auto found = findNode(child, match)) return found;
    return nullptr;
}

inline const nlohmann::json* findNamed(const nlohmann::json& node, const std::string& name) {
    return findNode(node, [&](const nlohmann::json& n) { return n.value("testName", "") == name; });
}

// Drags the dashboard's cover by its tab as a member does: down opens it (the strip is built
// then), up closes it.
inline void dragCover(AppProcess& app, double dy) {
    nlohmann::json tree = app.send({{"cmd", "tree"}})["tree"];
    const nlohmann::json* tab = findNamed(tree, "drag-tab");
    ASSERT_NE(tab, nullptr) << "no cover on the dashboard";
    double x = (*tab)["x"].get<double>() + (*tab)["width"].get<double>() / 2;
    double y = (*tab)["y"].get<double>() + (*tab)["height"].get<double>() / 2;
    ASSERT_EQ(app.send({{"cmd", "drag"}, {"x1", x}, {"y1", y}, {"x2", x}, {"y2", y + dy}, {"ms", 300}})["ok"],
              true);
    app.send({{"cmd", "advance"}, {"ms", 800}});
}

inline void openCover(AppProcess& app) { dragCover(app, 300); }
inline void closeCover(AppProcess& app) { dragCover(app, -300); }

// The badge numbers of the machine tiles on the dashboard's strip (the add tile left out), in
// strip order.
inline std::vector<std::string> stripTiles(AppProcess& app) {
    nlohmann::json tree = app.send({{"cmd", "tree"}})["tree"];
    std::vector<std::string> numbers;
    const nlohmann::json* strip = findNamed(tree, "machine-strip");
    if (!strip) return numbers;
    findNode(*strip, [&](const nlohmann::json& n) {
        std::string name = n.value("testName", "");
        if (name.starts_with("tile-") && name != "tile-add") numbers.push_back(name.substr(5));
        return false;  // every node is seen
    });
    return numbers;
}

// The branch finder's row that shows the branch `name`, with its tick; null when none does.
inline const nlohmann::json* branchRow(const nlohmann::json& tree, const std::string& name) {
    return findNode(tree, [&](const nlohmann::json& n) {
        if (!n.contains("children")) return false;
        bool named = false, ticks = false;
        for (const auto& child : n["children"]) {
            named |= child.value("text", "") == name;
            ticks |= child.value("testName", "").starts_with("tick-");
        }
        return named && ticks;
    });
}

// The test name of the tick in the row of the branch `name` ("" when there is no such row).
inline std::string tickOf(AppProcess& app, const std::string& name) {
    const nlohmann::json tree = app.send({{"cmd", "tree"}})["tree"];
    const nlohmann::json* row = branchRow(tree, name);
    if (!row) return "";
    const nlohmann::json* tick =
        findNode(*row, [](const nlohmann::json& n) { return n.value("testName", "").starts_with("tick-"); });
    return tick->value("testName", "");
}

// Whether the row of the branch `name` shows its tick ticked.
inline bool isTicked(AppProcess& app, const std::string& name) {
    const nlohmann::json tree = app.send({{"cmd", "tree"}})["tree"];
    const nlohmann::json* row = branchRow(tree, name);
    if (!row) return false;
    const nlohmann::json* tick = findNode(
        *row, [](const nlohmann::json& n) { return n.value("file", "").ends_with("checked_filled.png"); });
    return tick && tick->value("visible", false);
}

}  // namespace scenario
