// The driver's loop and command table: parse a line, find its handler, turn every failure into
// an error answer so that the driver always goes on.
#include "engine/driver.h"

#include "engine/widgets/widget_driver_commands.h"

#include <istream>
#include <ostream>

#include "engine/driver_commands.h"

namespace engine {

using nlohmann::json;

namespace {
json failure(const std::string& message) { return {{"ok", false}, {"error", message}}; }
}  // namespace

Driver::Driver(Runtime& rt) {
    drive::addWaitCommands(*this, rt);
    drive::addQueryCommands(*this, rt);
    drive::addInputCommands(*this, rt);
    drive::addPhotoCommands(*this, rt);
    addWidgetDriverCommands(*this, rt);
    addCommand("quit", [this](const json&) {
        m_quit = true;
        return json::object();
    });
}

void Driver::addCommand(const std::string& name, Handler h) { m_commands[name] = std::move(h); }

json Driver::execute(const std::string& line) {
    json command = json::parse(line, nullptr, false);
    if (command.is_discarded()) return failure("the line is not valid JSON");
    if (!command.is_object()) return failure("a command must be a JSON object");
    auto name = command.find("cmd");
    if (name == command.end() || !name->is_string())
        return failure("a command needs a string field \"cmd\"");
    const std::string cmd = name->get<std::string>();
    auto found = m_commands.find(cmd);
    if (found == m_commands.end()) return failure("unknown command \"" + cmd + "\"");

    Handler handler = found->second;  // a handler may replace itself
    try {
        json answer = handler(command);
        if (answer.is_null()) answer = json::object();
        if (!answer.is_object()) return failure("command \"" + cmd + "\" gave no answer object");
        if (!answer.contains("ok")) answer["ok"] = true;
        return answer;
    } catch (const std::exception& e) {
        return failure(e.what());
    } catch (...) {
        return failure("command \"" + cmd + "\" failed");
    }
}

int Driver::run(std::istream& in, std::ostream& out) {
    m_quit = false;
    std::string line;
    while (!m_quit && std::getline(in, line)) {
        // Shown texts and console lines may hold broken UTF-8; replace it rather than fail.
        out << execute(line).dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        out.flush();
    }
    return 0;
}

}  // namespace engine
