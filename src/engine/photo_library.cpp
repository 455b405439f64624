// Saving into the photo library: the source's own name, or "-2", "-3", ... before its extension
// when an earlier save or a file already in the folder has that name.
#include "engine/photo_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace engine {

namespace {

std::string numbered(const QFileInfo& source, int n) {
    if (n == 1) return source.fileName().toStdString();
    QString suffix = source.completeSuffix();
    QString name = source.baseName() + "-" + QString::number(n);
    return (suffix.isEmpty() ? name : name + "." + suffix).toStdString();
}

}  // namespace

std::string PhotoLibrary::desktopFolder() {
    return (QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + "/Frothly").toStdString();
}

bool PhotoLibrary::taken(const std::string& name) const {
    for (const auto& picture : m_saved)
        if (picture.name == name) return true;
    return !m_folder.empty() && QFileInfo::exists(QString::fromStdString(m_folder + "/" + name));
}

bool PhotoLibrary::save(const std::string& sourcePath) {
    QFileInfo source(QString::fromStdString(sourcePath));
    if (!source.isFile() || !source.isReadable()) return false;
    int n = 1;
    while (taken(numbered(source, n))) ++n;
    SavedPicture picture{sourcePath, numbered(source, n), {}};
    if (!m_folder.empty()) {
        picture.path = m_folder + "/" + picture.name;
        if (!QDir().mkpath(QString::fromStdString(m_folder)) ||
            !QFile::copy(source.filePath(), QString::fromStdString(picture.path)))
            return false;
    }
    m_saved.push_back(std::move(picture));
    return true;
}

}  // namespace engine
