// The avatar's source record is a small file beside it in the documents folder.
#include "lib_util_avatar.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "class/myapp.h"
#include "engine/assets.h"
#include "engine/runtime.h"
#include "lib_runtime.h"
#include "lib_util_files.h"

namespace app {

namespace {

constexpr const char* kSignedOutAvatar = "avatar.jpg";

std::string sourceFileOf(const std::string& name) { return name + ".source"; }

// The recorded address; absent when no record exists.
std::optional<std::string> recordedSource(const std::string& name) {
    std::ifstream in(rt().assets().pathOf(sourceFileOf(name), engine::Folder::Documents), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void removeAvatarFile(const std::string& name) {
    if (name.empty()) return;
    removeFile(name, engine::Folder::Documents);
    removeFile(sourceFileOf(name), engine::Folder::Documents);
}

}  // namespace

void dropStaleAvatar(const std::string& address, const std::string& name) {
    // Without an address the copy on disk is all there is (sign-out deletes it).
    if (address.empty() || name.empty() || !fileExists(name, engine::Folder::Documents)) return;
    auto source = recordedSource(name);
    if (!source || *source != address) removeAvatarFile(name);
}

void rememberAvatarSource(const std::string& name, const std::string& address) {
    if (name.empty()) return;
    std::ofstream out(rt().assets().pathOf(sourceFileOf(name), engine::Folder::Documents),
                      std::ios::binary | std::ios::trunc);
    out << address;
}

void forgetAvatar() {
    removeAvatarFile(myapp.avatar);
    removeAvatarFile(kSignedOutAvatar);
    myapp.avatar = kSignedOutAvatar;
}

}  // namespace app
