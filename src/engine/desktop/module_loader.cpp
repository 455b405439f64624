// Finding and loading the desktop's run-time modules.
#include "engine/desktop/module_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace engine {

// Tries the program's own folder first, then the one from the environment. Success is told by the
// pointer alone: `failure` can still hold text when a later folder supplied the symbol.
void* resolveModuleSymbol(const QString& file, const char* symbol, QString& failure) {
    QStringList folders{QCoreApplication::applicationDirPath()};
    if (QString fromEnv = qEnvironmentVariable("FROTHLY_PLUGIN_DIR"); !fromEnv.isEmpty()) folders << fromEnv;
    failure.clear();  // why a module that is there did not load
    for (const QString& folder : folders) {
        QString path = QDir(folder).filePath(file);
        if (!QFileInfo::exists(path)) continue;
        // Going out of scope does not unload a QLibrary, so the returned address stays usable.
        QLibrary library(path);
        if (auto found = reinterpret_cast<void*>(library.resolve(symbol))) return found;
        failure = path + " does not load (" + library.errorString() + ")";
    }
    // Reached with no text only when no folder had the file; a load error is kept as the more
    // useful reason.
    if (failure.isEmpty()) failure = file + " is not in " + folders.join(" nor in ");
    return nullptr;
}

}  // namespace engine
