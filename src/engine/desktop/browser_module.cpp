// The browser module's loader: beside the program first, then the folder FROTHLY_PLUGIN_DIR
// names (the tests run from their own folder).
#include "engine/desktop/browser_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "engine/desktop/browser.h"

namespace engine {

namespace {

// The module's file name as CMake builds it (FROTHLY_BROWSER_MODULE comes from the build).
const QString kModuleFile = QStringLiteral(FROTHLY_BROWSER_MODULE);

QStringList moduleFolders() {
    QStringList folders{QCoreApplication::applicationDirPath()};
    QString fromEnv = qEnvironmentVariable("FROTHLY_PLUGIN_DIR");
    if (!fromEnv.isEmpty()) folders << fromEnv;
    return folders;
}

}  // namespace

std::unique_ptr<BrowserMaker> loadBrowserModule(std::string& error) {
    QStringList folders = moduleFolders();
    QString failure;  // why a module that is there did not load
    for (const QString& folder : folders) {
        QString path = QDir(folder).filePath(kModuleFile);
        if (!QFileInfo::exists(path)) continue;
        // Never unloaded: the makers and views it made run its code, and WebEngine cannot start
        // twice in one process.
        QLibrary library(path);
        auto make = reinterpret_cast<MakeBrowserMakerFn>(library.resolve(kMakeBrowserMakerSymbol));
        if (make) return std::unique_ptr<BrowserMaker>(make());
        failure = path + " does not load (" + library.errorString() + ")";
    }
    if (failure.isEmpty()) failure = kModuleFile + " is not in " + folders.join(" nor in ");
    error = ("Web pages stay blank: the browser module " + failure +
             "; build the frothly_webview target and put the module beside the program or in the "
             "folder FROTHLY_PLUGIN_DIR names")
                .toStdString();
    return nullptr;
}

}  // namespace engine
