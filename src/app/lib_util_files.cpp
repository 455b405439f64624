// File checks and deletions over std::filesystem, picture downloads over the engine's HTTP.
#include "lib_util_files.h"

#include <filesystem>
#include <fstream>

#include "engine/console.h"
#include "engine/http.h"
#include "engine/runtime.h"
#include "lib_console.h"
#include "lib_runtime.h"

namespace app {

namespace fs = std::filesystem;

namespace {
// Checks, deletes and downloads files, each given as a name plus an engine folder that `pathOf`
// turns into a disk path. Code here that deletes or replaces a file also calls `forget` on the
// assets for the same name and folder, so that no old copy is used afterwards. `cacheImage` logs
// and passes on to `loadImage`, which turns the HTTP client's reports into `DownloadEvent` records
// for the listener.
std::string pathOf(const std::string& fileName, engine::Folder folder) {
    return rt().assets().pathOf(fileName, folder);
}

// The length test comes first because the unsigned subtraction would wrap for a name shorter than
// the tail. An empty tail matches every name, so an empty extension makes `removeFileInDir` delete
// all regular files in the directory.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

bool fileExists(const std::string& fileName, engine::Folder folder) {
    if (fileName.empty()) {
        console().print("fileName is missing");
        return false;
    }
    std::ifstream file(pathOf(fileName, folder), std::ios::binary);
    // Opening a directory for reading can succeed on some platforms, so a good stream alone does
    // not prove a file.
    return file.good() && !fs::is_directory(pathOf(fileName, folder));
}

void removeFile(const std::string& fileName, engine::Folder folder) {
    if (fileName.empty()) return;
    std::error_code ec;
    fs::path path = pathOf(fileName, folder);
    // The `ec` forms report errors without throwing, and `ec` is not read: a failed deletion
    // passes silently. Directories are left alone.
    if (fs::is_regular_file(path, ec)) fs::remove(path, ec);
    rt().assets().forget(fileName, folder);
}

void removeFileInDir(const std::string& extension, const std::string& subFolder) {
    for (auto folder : {engine::Folder::Documents, engine::Folder::Cache}) {
        fs::path dir = pathOf(subFolder, folder);
        console().print("Doc path = " + dir.string());
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            std::string name = entry.path().filename().string();
            // The extension is compared as a plain ending without a dot: "jpg" matches "a.jpg" and
            // also "ajpg". Subdirectories are neither deleted nor entered.
            if (!entry.is_regular_file(ec) || !endsWith(name, extension)) continue;
            fs::remove(entry.path(), ec);
            // The assets know a file by its name relative to the folder, so "a.jpg" in "thumbs" is
            // forgotten as "thumbs/a.jpg".
            rt().assets().forget(subFolder.empty() ? name : subFolder + "/" + name, folder);
        }
    }
}

Request loadImage(const std::string& address, const std::string& fileName, DownloadListener listener,
                  engine::Folder folder) {
    engine::DownloadRequest request;
    request.url = address;
    request.destination = pathOf(fileName, folder);
    request.requirePicture = true;
    // Name, folder and listener are captured by value because the callbacks can run after
    // `loadImage` has returned.
    auto progress = [listener, fileName, folder](int64_t done, int64_t total) {
        if (!listener) return;
        listener({"progress", false, false, done, total, fileName, folder});
    };
    auto finished = [listener, fileName, folder](const engine::DownloadResult& r) {
        // This comes before the listener check and call: the cached copy must go even when nobody
        // listens, and a listener may draw the new file straight away, as the one in
        // `createAvatar` does.
        if (r.saved) rt().assets().forget(fileName, folder);  // a new copy replaces any cached one
        if (!listener) return;
        // `isError` without `networkError` means that an answer came but no file was saved. The
        // byte counts of an "ended" event are 0, not the final size.
        DownloadEvent e{"ended",  !r.saved, r.outcome != engine::HttpOutcome::Answered, 0, 0,
                        fileName, folder};
        listener(e);
    };
    return trackRequest(http().download(std::move(request), progress, finished));
}

Request cacheImage(const std::string& address, const std::string& fileName, DownloadListener listener,
                   engine::Folder folder) {
    console().print("Download file " + address);
    return loadImage(address, fileName, std::move(listener), folder);
}

}  // namespace app
