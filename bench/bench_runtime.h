// The runtime a screen benchmark draws with: headless at a phone's size and scale, fonts loaded,
// the console quiet, installed as the app's runtime and console.
#pragma once
#include <memory>

#include "engine/console.h"
#include "engine/runtime.h"
#include "lib_console.h"
#include "lib_runtime.h"

inline std::unique_ptr<engine::Runtime> benchRuntime(double width, double height, double scale) {
    engine::RuntimeOptions options{.contentWidth = width,
                                   .contentHeight = height,
                                   .pixelWidth = int(width * scale),
                                   .pixelHeight = int(height * scale),
                                   .folders = {.resource = FROTHLY_RESOURCES}};
    auto rt = std::make_unique<engine::Runtime>(options);
    rt->console().setEcho(false);
    rt->assets().loadFonts();
    app::setRuntime(rt.get());
    app::setConsole(&rt->console());
    return rt;
}
