// Finding and loading the program's run-time modules.
#include "engine/qt/module_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace engine {

namespace {

// Qt knows the program's folder once its application exists; before, the system's link to the
// running program names it.
QString programFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

}  // namespace

void* resolveModuleSymbol(const QString& file, const char* symbol, QString& failure) {
    QStringList folders{programFolder()};
    if (QString fromEnv = qEnvironmentVariable("FROTHLY_PLUGIN_DIR"); !fromEnv.isEmpty()) folders << fromEnv;
    failure.clear();  // why a module that is there did not load
    for (const QString& folder : folders) {
        QString path = QDir(folder).filePath(file);
        if (!QFileInfo::exists(path)) continue;
        QLibrary library(path);
        if (auto found = reinterpret_cast<void*>(library.resolve(symbol))) return found;
        failure = path + " does not load (" + library.errorString() + ")";
    }
    if (failure.isEmpty()) failure = file + " is not in " + folders.join(" nor in ");
    return nullptr;
}

}  // namespace engine
