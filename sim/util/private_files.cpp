// Owner-only modes, also on folders and files an earlier version left open.
#include "sim/util/private_files.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace sim {

// Sets owner-only modes through Qt, whatever the modes were before. Missing parent folders are
// created too, but only the last one is narrowed.
bool makePrivateFolder(const QString& path) {
    return QDir().mkpath(path) &&
           QFile::setPermissions(path,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool makePrivateFile(const QString& path) {
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool writePrivateFile(const QString& path, const std::string& text) {
    QSaveFile file(path);
    // Modes are narrowed before the text is written; a failed step skips commit(), leaving any
    // existing file as it was.
    return file.open(QIODevice::WriteOnly) &&
           file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
           file.write(text.data(), static_cast<qint64>(text.size())) >= 0 && file.commit();
}

}  // namespace sim
