// Driver commands that act on widgets and web views as a member's finger or a web page would.
#include "engine/widgets/widget_driver_commands.h"

#include "engine/driver.h"
#include "engine/driver_commands.h"
#include "engine/driver_tree.h"
#include "engine/runtime.h"
#include "engine/web_view.h"
#include "engine/widgets/picker_wheel.h"

namespace engine {

using drive::CommandError;
using nlohmann::json;

namespace {

// Looks the name up on the stage and casts the result to T. An unknown name and a widget of
// another type each throw a CommandError with its own message, so callers use the result without a
// null test. The kind goes only into that message.
template <typename T>
std::shared_ptr<T> namedOfType(Runtime& rt, const std::string& name, const char* kind) {
    auto object = drive::findNamed(rt.stage(), name);
    if (!object) throw CommandError("nothing visible is named \"" + name + "\"");
    auto typed = std::dynamic_pointer_cast<T>(object);
    if (!typed) throw CommandError("\"" + name + "\" is not a " + kind);
    return typed;
}

json valuesJson(const PickerWheel& wheel) {
    json list = json::array();
    for (const auto& v : wheel.values()) list.push_back({{"value", v.value}, {"index", v.index}});
    return list;
}

// Column and row count from 1, and both are checked before the wheel is touched, so a bad command
// changes nothing. A missing column means the first.
json pick(Runtime& rt, const json& c) {
    auto wheel = namedOfType<PickerWheel>(rt, drive::stringField(c, "name"), "picker wheel");
    int column = c.contains("column") ? drive::intField(c, "column") : 1;
    int row = drive::intField(c, "row");
    // The test against 1 is needed besides the upper one: with three columns, 0 > 3 is false, so 0
    // would get through to rowCount.
    if (column < 1 || static_cast<size_t>(column) > wheel->columnCount())
        throw CommandError("column must be 1 to " + std::to_string(wheel->columnCount()));
    size_t rows = wheel->rowCount(static_cast<size_t>(column));
    if (row < 1 || static_cast<size_t>(row) > rows)
        throw CommandError("row must be 1 to " + std::to_string(rows) + " in column " +
                           std::to_string(column));
    wheel->selectRow(column, row);
    // The values are read after this frame, so the answer includes whatever the selection sets off
    // in it.
    drive::runFrame(rt);
    return {{"values", valuesJson(*wheel)}};
}

std::shared_ptr<WebView> webViewFor(Runtime& rt, const json& c) {
    if (c.contains("name")) return namedOfType<WebView>(rt, drive::stringField(c, "name"), "web view");
    auto views = webViewsIn(*rt.stage().root());
    // The list is walked from its end to reach the topmost view first. With three views of which
    // the last is hidden, the second is returned.
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->effectivelyVisible()) return *it;
    throw CommandError("no web view is showing");
}

json webViews(Runtime& rt) {
    json list = json::array();
    for (const auto& view : webViewsIn(*rt.stage().root())) {
        json entry = {{"name", view->testName()},
                      {"requested", view->requestedUrl()},
                      {"url", view->url()},
                      {"loading", view->isLoading()},
                      {"visible", view->effectivelyVisible()}};
        // Merges the bounds into this entry's own keys rather than nesting them.
        entry.update(drive::boundsJson(view->contentBounds()));
        list.push_back(std::move(entry));
    }
    return list;
}

json webNavigate(Runtime& rt, const json& c) {
    auto view = webViewFor(rt, c);
    std::string url = drive::stringField(c, "url");
    rt.guard([&] { view->navigate(url); });
    drive::runFrame(rt);
    // Answers the view's own url after the frame, which need not be the one the command gave.
    return {{"url", view->url()}};
}

json webLoad(Runtime& rt, const json& c) {
    auto view = webViewFor(rt, c);
    bool ok = drive::boolField(c, "ok", true);
    // Without a url the load ends where the page is, or else where it was sent.
    std::string url = c.contains("url")      ? drive::stringField(c, "url")
                      : !view->url().empty() ? view->url()
                                             : view->requestedUrl();
    // The text is passed on whatever ok says, and is empty when the command has none.
    std::string error = c.contains("error") ? drive::stringField(c, "error") : std::string();
    rt.guard([&] { view->finishLoad(url, ok, error); });
    drive::runFrame(rt);
    return {{"url", view->url()}};
}

}  // namespace

// The handlers keep a reference to the runtime, so it must outlive the driver they are added to.
void addWidgetDriverCommands(Driver& driver, Runtime& rt) {
    driver.addCommand("pick", [&rt](const json& c) { return pick(rt, c); });
    driver.addCommand("webViews", [&rt](const json&) { return json{{"webViews", webViews(rt)}}; });
    driver.addCommand("webNavigate", [&rt](const json& c) { return webNavigate(rt, c); });
    driver.addCommand("webLoad", [&rt](const json& c) { return webLoad(rt, c); });
}

}  // namespace engine
