// The browser module's loader.
#include "engine/desktop/browser_module.h"

#include "engine/desktop/browser.h"
#include "engine/qt/application_fonts.h"
#include "engine/qt/module_loader.h"

namespace engine {

std::unique_ptr<BrowserMaker> loadBrowserModule(std::string& error) {
    // The module's file name as CMake builds it (FROTHLY_BROWSER_MODULE comes from the build).
    // Never unloaded: WebEngine cannot start twice in one process.
    QString failure;
    useSystemFonts();  // web pages name faces of their own
    if (auto make = reinterpret_cast<MakeBrowserMakerFn>(
            resolveModuleSymbol(QStringLiteral(FROTHLY_BROWSER_MODULE), kMakeBrowserMakerSymbol, failure)))
        return std::unique_ptr<BrowserMaker>(make());
    error = ("Web pages stay blank: the browser module " + failure +
             "; build the frothly_webview target and put the module beside the program or in the "
             "folder FROTHLY_PLUGIN_DIR names")
                .toStdString();
    return nullptr;
}

}  // namespace engine
