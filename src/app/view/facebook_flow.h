// Facebook sign-in as the landing screen runs it: initialise, take or get a token, read the
// profile, and send the sign-in request; the answer leads home, to the update prompt, or back.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/forward.h"
#include "requests.h"
#include "services/forward.h"

namespace app {

class FacebookFlow : public std::enable_shared_from_this<FacebookFlow> {
public:
    enum class Mode { Automatic, Button };
    FacebookFlow(std::weak_ptr<Landing> landing, Mode mode);
    void start();

private:
    void onEvent(const services::FacebookEvent& e);
    void takeToken();
    void loginThenProfile();
    void storeProfileAndSignIn(const nlohmann::json& profile, const std::string& token);
    void signIn(const std::string& token);
    void failed();

    std::weak_ptr<Landing> m_landing;
    Mode m_mode;
    std::string m_token;
    Requests m_requests;  // the sign-in; the landing screen lets go of the flow when it hides
};

// The sign-in answer of a Facebook or other member login that may ask for an update: home on
// success, the update prompt when the back-end asks for it, a `sorry` alert otherwise. Returns
// false when the member stays on this screen.
bool handleFacebookAnswer(const nlohmann::json& answer, const std::weak_ptr<Landing>& landing);

}  // namespace app
