// The desktop front end of a live runtime: a phone-shaped window that shows the stage, turns the
// mouse and keys into touches and key events, and mirrors the native pieces in real widgets.
#pragma once
#include <memory>

namespace engine {

class Runtime;

class DesktopWindow {
public:
    // The runtime must outlive the window; the window takes its paint, native-change and
    // address-opening hooks until it is destroyed.
    explicit DesktopWindow(Runtime& rt);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    void show();
    // Window pixels per device pixel: the device's size scaled down to fit the desktop (<= 1).
    double windowScale() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
