// Files in the app folders, and picture downloads into them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/assets.h"
#include "requests.h"

namespace app {

// True when the file can be opened for reading. An empty name is a programming error: it
// writes "fileName is missing" and gives false.
bool fileExists(const std::string& fileName, engine::Folder folder = engine::Folder::Resource);
// Deletes the file when it exists.
void removeFile(const std::string& fileName, engine::Folder folder);
// Deletes every file whose name ends in `extension` (three letters) from `subFolder` ("" for the
// top) of the documents folder, then of the cache folder.
void removeFileInDir(const std::string& extension, const std::string& subFolder);

// What a download listener hears: progress while bytes arrive, then one "ended".
struct DownloadEvent {
    std::string phase;          // "progress" or "ended"
    bool isError = false;       // ended without a file (network error, error status, not a picture)
    bool networkError = false;  // the network failed (no answer at all)
    int64_t bytesTransferred = 0, bytesEstimated = 0;
    std::string fileName;
    engine::Folder folder = engine::Folder::Documents;
};
using DownloadListener = std::function<void(const DownloadEvent&)>;

// Downloads `address` into `fileName` (a picture: anything else leaves no file). The handle
// stops the download: no file and no listener call then.
Request cacheImage(const std::string& address, const std::string& fileName, DownloadListener listener,
                   engine::Folder folder = engine::Folder::Documents);
Request loadImage(const std::string& address, const std::string& fileName, DownloadListener listener,
                  engine::Folder folder);

}  // namespace app
