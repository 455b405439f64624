// The platform as the app sees it: name, simulator flag, device identifier, status bar, and the
// system, key and unhandled-error events.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct SystemEvent {
    std::string type;  // "applicationStart", "applicationResume", "applicationSuspend", "applicationExit"
};

struct KeyEvent {
    std::string keyName;  // "back" for the Android back key (Escape on a desktop), else the key's name
    std::string phase;    // "down" or "up"
};

struct DeviceInfo {
    std::string platform = "android";  // lower case, as a phone reports it
    bool simulator = true;
    std::string deviceId;
    std::optional<int> androidApiLevel;
    double statusBarHeight = 20;  // content units
};

class System {
public:
    explicit System(DeviceInfo info) : m_info(std::move(info)) {}
    const DeviceInfo& info() const { return m_info; }

    using SystemListener = std::function<void(const SystemEvent&)>;
    using KeyListener = std::function<bool(const KeyEvent&)>;       // true: handled
    using ErrorListener = std::function<bool(const std::string&)>;  // true: handled
    void addSystemListener(SystemListener l) { m_system.push_back(std::move(l)); }
    void addKeyListener(KeyListener l) { m_keys.push_back(std::move(l)); }
    void setErrorListener(ErrorListener l) { m_error = std::move(l); }

    void dispatchSystemEvent(const SystemEvent& e);
    // True when a listener handled the key (its platform default then does not happen).
    bool dispatchKey(const KeyEvent& e);
    // An error nothing caught: the listener reports it; without one it is printed by the caller.
    bool reportError(const std::string& message);
    // Runs fn, sending what it throws to the error listener.
    void guard(const std::function<void()>& fn);

private:
    DeviceInfo m_info;
    std::vector<SystemListener> m_system;
    std::vector<KeyListener> m_keys;
    ErrorListener m_error;
};

}  // namespace engine
