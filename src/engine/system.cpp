// System events, keys and the unhandled-error hook.
#include "engine/system.h"

#include <cstdio>
#include <exception>

namespace engine {

void System::dispatchSystemEvent(const SystemEvent& e) {
    // A copy, so a listener may add another while this runs; the new one hears the next event.
    auto listeners = m_system;
    for (auto& l : listeners) guard([&] { l(e); });
}

bool System::dispatchKey(const KeyEvent& e) {
    auto listeners = m_keys;
    bool handled = false;
    // l(e) stands first so that each listener hears the key even once it is handled; one that
    // throws leaves the result as it was.
    for (auto& l : listeners) guard([&] { handled = l(e) || handled; });
    return handled;
}

bool System::reportError(const std::string& message) {
    if (m_error) {
        auto l = m_error;
        // guard calls this from its catch blocks, so what the error listener throws would
        // otherwise escape from guard.
        try {
            return l(message);
        } catch (...) {
            return false;
        }
    }
    std::fprintf(stderr, "Unhandled error: %s\n", message.c_str());
    return false;
}

void System::guard(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& ex) {
        reportError(ex.what());
    } catch (...) {
        reportError("unknown error");
    }
}

}  // namespace engine
