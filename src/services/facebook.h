// Facebook sign-in: the login service the landing screen signs members in with, its events, and
// the desktop stand-in that signs in with an identity from configuration after a consent dialog.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/forward.h"
#include "engine/lifetime.h"

namespace services {

enum class FacebookEventKind {
    Initialized,       // the service is ready
    LoginSucceeded,    // session: the member granted the permissions; a token is current
    LoginCancelled,    // session: the member declined
    LoginFailed,       // session: no login could run; `message` says why
    RequestAnswered,   // request: `response` holds the answer's JSON text
    RequestFailed,     // request: the error flag; `message` says why
    SessionConnected,  // connection of the session type
    DialogConnected,   // connection of the dialog type
};

struct FacebookEvent {
    FacebookEventKind kind = FacebookEventKind::Initialized;
    std::string response;
    std::string message;
};

struct FacebookAccessToken {
    std::string token;
};

// Every event reaches the listener given to `init`, in a later frame than the call causing it.
class FacebookLogin {
public:
    using Listener = std::function<void(const FacebookEvent&)>;
    virtual ~FacebookLogin() = default;
    virtual void init(Listener listener) = 0;
    virtual bool isActive() const = 0;
    virtual std::optional<FacebookAccessToken> accessToken() const = 0;
    virtual void login(const std::vector<std::string>& permissions) = 0;
    virtual void logout() = 0;
    // The graph request "me" (GET) with a comma-separated field list.
    virtual void graphMe(const std::string& fields) = 0;
};

// Empty texts are absent values.
struct FacebookIdentity {
    std::string id, name, firstName, lastName, email, pictureUrl, accessToken;
};

// From the settings "facebook.id", "facebook.name", "facebook.first_name", "facebook.last_name",
// "facebook.email", "facebook.picture" and "facebook.access_token"; without a name, the first
// and last name make one.
FacebookIdentity facebookIdentityFromSettings(const std::map<std::string, std::string>& settings);

// The desktop stand-in, on the runtime's event thread. Active only with an id of digits; without
// a configured access token it makes a random one for this run. Login opens a native alert
// ("Continue as <name>?") that the member, or the driver's answer command, accepts or cancels.
class LocalFacebookLogin final : public FacebookLogin {
public:
    LocalFacebookLogin(engine::Runtime& rt, FacebookIdentity identity);
    ~LocalFacebookLogin() override;  // closes a consent dialog still open
    void init(Listener listener) override;
    bool isActive() const override { return m_active; }
    std::optional<FacebookAccessToken> accessToken() const override;
    void login(const std::vector<std::string>& permissions) override;
    void logout() override { m_loggedIn = false; }
    void graphMe(const std::string& fields) override;

private:
    bool initialized(const char* operation) const;
    void post(FacebookEvent event);
    void answerConsent(int button);

    engine::Runtime& m_rt;
    FacebookIdentity m_identity;
    bool m_active = false;
    bool m_loggedIn = false;
    int m_consentAlert = 0;  // the open consent dialog's id, 0 when none
    Listener m_listener;
    engine::Lifetime m_lifetime;  // for calls that run later
};

}  // namespace services
