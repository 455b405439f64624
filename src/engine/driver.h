// Drives a runtime from outside: one JSON command per input line, one JSON answer per output
// line. Scenario tests and anyone automating the app talk to it (`frothly --headless --drive`).
#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/forward.h"

namespace engine {

class Driver {
public:
    // Comes with the engine's commands (advance, waitFor, tap, texts, ...); the app adds its own.
    explicit Driver(Runtime& rt);

    // A handler answers with an object; "ok": true is added unless it sets "ok" itself. Bad
    // input is reported by throwing (std::exception), which answers {"ok":false,"error":what}.
    using Handler = std::function<nlohmann::json(const nlohmann::json& command)>;
    // Adds a command or replaces the one of that name.
    void addCommand(const std::string& name, Handler h);

    // One input line to one answer object; never throws.
    nlohmann::json execute(const std::string& line);
    // Answers every line of `in` on `out`, flushing after each, until "quit" or the end of the
    // input. While it waits for a line the event loop runs with the clock frozen, so answers
    // and outside callers of an embedded world are served at once. Returns the exit code (0).
    int run(std::istream& in, std::ostream& out);

private:
    Runtime& m_rt;
    std::map<std::string, Handler> m_commands;
    bool m_quit = false;
};

}  // namespace engine
