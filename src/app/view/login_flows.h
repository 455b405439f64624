// What the login screen's controls start: the sign-in and the forgot-password request. Both
// hide the native entries while a popup or the reset box covers them, since native entries
// float above everything drawn, and show them again when it closes.
#pragma once
#include <memory>

#include "engine/forward.h"
#include "requests.h"

namespace app {

// The entries of one showing of the login screen; the screen lets go of it when it hides, which
// cancels its sign-in request.
struct LoginEntries {
    std::shared_ptr<engine::TextField> username, password;
    bool signingIn = false;  // a sign-in request is out
    Requests requests;
    void setShown(bool shown);
};

void signIn(const std::shared_ptr<LoginEntries>& entries);
void forgotPassword(const std::shared_ptr<LoginEntries>& entries);

}  // namespace app
