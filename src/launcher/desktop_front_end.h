// The desktop front end as the program holds it: the desktop module makes it (the window, its
// widgets, the QR-code scanner's dialog and the widget application under them), so that the
// program links no Qt Widgets and a headless run never loads them. No widget type crosses here.
#pragma once
#include <memory>
#include <string>

#include "engine/platform.h"

namespace services {
class QrScanner;
}

namespace launcher {

// The front end of one runtime, which must outlive it.
class DesktopFrontEnd {
public:
    virtual ~DesktopFrontEnd() = default;
    // The scanner the app opens: a dialog over the window.
    virtual services::QrScanner& qrScanner() = 0;
    // Opens the window once the app has started, and shows it; it closes with the front end.
    virtual void showWindow() = 0;
};

// What the module makes: the widget application first (for the platform), before anything else
// of Qt exists, then the front end.
class DesktopModule : public engine::WindowedApplicationMaker {
public:
    // The front end of `rt`, made once the application is.
    virtual std::unique_ptr<DesktopFrontEnd> makeFrontEnd(engine::Runtime& rt) = 0;
};

// The module's one export, `extern "C"`: a new module object the caller owns.
using MakeDesktopModuleFn = DesktopModule* (*)();
inline constexpr const char* kMakeDesktopModuleSymbol = "frothly_make_desktop_module";

// Loads the module beside the program (or in the folder FROTHLY_PLUGIN_DIR names) before the Qt
// application exists; null when it does not load, with `error` saying why and what to do.
std::unique_ptr<DesktopModule> loadDesktopModule(std::string& error);

}  // namespace launcher
