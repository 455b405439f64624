// The member's cached avatar file: which picture address it was made from, so that another
// member's picture (or an old one) is never shown from the cache, and the clean-up at sign-out.
#pragma once
#include <string>

namespace app {

// Before the avatar `name` is drawn from `address`: deletes a cached copy that was not
// downloaded from that address, so that it is fetched afresh.
void dropStaleAvatar(const std::string& address, const std::string& name);
// After a download of `address` into `name`.
void rememberAvatarSource(const std::string& name, const std::string& address);
// Sign-out and a failed sign-in: deletes the avatar files the next member could see and sets
// `avatar` to "avatar.jpg".
void forgetAvatar();

}  // namespace app
