// Loading the desktop module.
#include "desktop_front_end.h"

#include "engine/qt/module_loader.h"

namespace launcher {

std::unique_ptr<DesktopModule> loadDesktopModule(std::string& error) {
    // The module's file name as CMake builds it (FROTHLY_DESKTOP_MODULE comes from the build).
    QString failure;
    if (auto make = reinterpret_cast<MakeDesktopModuleFn>(engine::resolveModuleSymbol(
            QStringLiteral(FROTHLY_DESKTOP_MODULE), kMakeDesktopModuleSymbol, failure)))
        return std::unique_ptr<DesktopModule>(make());
    error = "the window cannot open: the desktop module " + failure.toStdString() +
            " (build the frothly_desktop target beside the program, or run with --headless)";
    return nullptr;
}

}  // namespace launcher
