// Folders and files only their owner may read: the world's data, its keys and every file that
// holds a key or a token.
#pragma once
#include <QString>
#include <string>

namespace sim {

// Creates the folder when missing and leaves it readable by its owner only (0700).
bool makePrivateFolder(const QString& path);
// Leaves an existing file readable and writable by its owner only (0600).
bool makePrivateFile(const QString& path);
// Writes the file whole or not at all, readable and writable by its owner only (0600).
bool writePrivateFile(const QString& path, const std::string& text);

}  // namespace sim
