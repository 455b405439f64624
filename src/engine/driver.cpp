// The driver's loop and command table: parse a line, find its handler, turn every failure into
// an error answer so that the driver always goes on.
#include "engine/driver.h"

#include <QCoreApplication>
#include <condition_variable>
#include <istream>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>

#include "engine/driver_commands.h"
#include "engine/runtime.h"
#include "engine/widgets/widget_driver_commands.h"

namespace engine {

using nlohmann::json;

namespace {
json failure(const std::string& message) { return {{"ok", false}, {"error", message}}; }

// The longest wait for events while a command is awaited: a safety net only, since the reading
// thread wakes the wait (a shorter one would wake an idle app for nothing).
constexpr int kLineWaitMs = 60000;

// Reads the input on a thread of its own, one line when asked for, so that the event thread
// keeps serving events while a command is awaited. The thread reads only while asked, so it
// never touches the stream after the driver has stopped asking.
class LineReader {
public:
    explicit LineReader(std::istream& in) : m_thread([this, &in] { read(in); }) {}
    ~LineReader() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // The next line, or nothing at the end of the input.
    std::optional<std::string> next(Runtime& rt) {
        {
            std::lock_guard lock(m_mutex);
            m_wanted = true;
        }
        m_changed.notify_all();
        for (;;) {
            {
                std::lock_guard lock(m_mutex);
                if (m_ready) {
                    m_ready = false;
                    if (m_ended) return std::nullopt;
                    return std::move(m_line);
                }
            }
            rt.awaitIo(kLineWaitMs);  // the reading thread wakes the wait when a line is in
        }
    }

private:
    void read(std::istream& in) {
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_wanted || m_stop; });
                if (m_stop) return;
                m_wanted = false;
            }
            std::string line;
            bool got = static_cast<bool>(std::getline(in, line));
            {
                std::lock_guard lock(m_mutex);
                m_line = std::move(line);
                m_ended = !got;
                m_ready = true;
            }
            // Wakes the event thread's wait.
            if (auto* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [] {}, Qt::QueuedConnection);
            if (!got) return;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_line;
    bool m_wanted = false, m_ready = false, m_ended = false, m_stop = false;
    std::thread m_thread;  // last: it starts reading the members above
};
}  // namespace

Driver::Driver(Runtime& rt) : m_rt(rt) {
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
    if (name == command.end() || !name->is_string()) return failure("a command needs a string field \"cmd\"");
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
    LineReader reader(in);
    while (!m_quit) {
        auto line = reader.next(m_rt);
        if (!line) break;
        // Shown texts and console lines may hold broken UTF-8; replace it rather than fail.
        out << execute(*line).dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        out.flush();
    }
    return 0;
}

}  // namespace engine
