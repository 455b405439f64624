// The configured-identity Facebook stand-in and the graph "me" answer it builds.
#include "services/facebook.h"

#include <algorithm>
#include <cctype>
#include <random>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/runtime.h"

namespace services {

namespace {

using nlohmann::json;

// Signs in one configured identity and answers profile requests from it, without any network.
// Settings become an identity, the constructor decides whether it is usable, and login waits on a
// consent alert whose answer sets the logged-in flag that accessToken and graphMe depend on.
// Results travel back as events through post, which defers them, so a caller never hears from its
// listener inside its own call. init has to come first, because login and graphMe do nothing but
// print a console line until a listener exists.
constexpr int kContinueButton = 1;

enum class GraphField { Id, Name, FirstName, LastName, Email, NameFormat, Picture };

constexpr std::pair<std::string_view, GraphField> kGraphFields[] = {
    {"id", GraphField::Id},
    {"name", GraphField::Name},
    {"first_name", GraphField::FirstName},
    {"last_name", GraphField::LastName},
    {"email", GraphField::Email},
    {"name_format", GraphField::NameFormat},
    {"picture", GraphField::Picture},
};

// Null or an empty text when the identity has no such value; the answer leaves those out.
json fieldValue(GraphField field, const FacebookIdentity& who) {
    switch (field) {
        case GraphField::Id:
            return who.id;
        case GraphField::Name:
            return who.name;
        case GraphField::FirstName:
            return who.firstName;
        case GraphField::LastName:
            return who.lastName;
        case GraphField::Email:
            return who.email;
        case GraphField::NameFormat:
            return "{first} {last}";
        // The graph answer nests the address, as {"data": {"url": ...}}, so absence has to be
        // signalled here with null; an empty address inside the object would pass the caller's
        // test for empty texts.
        case GraphField::Picture:
            if (who.pictureUrl.empty()) return nullptr;
            return json{{"data", {{"url", who.pictureUrl}}}};
    }
    return nullptr;
}

// The result is a view into the caller's text, so it must be copied before that text goes away.
// The cast to unsigned char is needed because isspace is undefined for negative values, which
// non-ASCII bytes can be.
std::string_view trimmed(std::string_view text) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// The profile with the listed fields that have a value, as the graph service answers "me";
// an unknown field name is an error, as there. No fields at all asks for id and name.
std::optional<std::string> graphMeAnswer(const FacebookIdentity& who, std::string_view fields,
                                         std::string& error) {
    std::vector<std::string_view> names;
    // For "id, name" the first pass takes "id" and moves start to 3; the second finds no comma,
    // uses the length 8 as the end, trims " name" and moves start to 9, which ends the loop. Empty
    // pieces, as in "id,,name", are dropped.
    for (size_t start = 0; start <= fields.size();) {
        size_t comma = std::min(fields.find(',', start), fields.size());
        if (auto name = trimmed(fields.substr(start, comma - start)); !name.empty()) names.push_back(name);
        start = comma + 1;
    }
    if (names.empty()) names = {"id", "name"};
    json answer = json::object();
    for (auto name : names) {
        auto known = std::find_if(std::begin(kGraphFields), std::end(kGraphFields),
                                  [name](const auto& entry) { return entry.first == name; });
        // One unknown name fails the whole request; fields already gathered are discarded.
        if (known == std::end(kGraphFields)) {
            error = "a Facebook profile has no field \"" + std::string(name) + "\"";
            return std::nullopt;
        }
        json value = fieldValue(known->second, who);
        // An identity with just an id, asked for "id,name", therefore answers with the id alone
        // rather than an empty name.
        if (value.is_null() || value == "") continue;
        answer[std::string(name)] = std::move(value);
    }
    return answer.dump();
}

std::string randomAccessToken() {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 generator(seed());
    std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
    // The token is this fixed prefix plus 40 random letters and digits, 45 characters in all.
    std::string token = "local";
    for (int i = 0; i < 40; ++i) token += kAlphabet[pick(generator)];
    return token;
}

// Compares with '0' to '9' directly, so the result does not depend on the locale. An empty id is
// not valid.
bool isFacebookId(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string displayName(const FacebookIdentity& who) { return who.name.empty() ? who.id : who.name; }

}  // namespace

FacebookIdentity facebookIdentityFromSettings(const std::map<std::string, std::string>& settings) {
    // A missing key and a value of nothing but blanks both end up as an empty text, which stands
    // for absent.
    auto value = [&settings](const std::string& key) {
        auto found = settings.find("facebook." + key);
        return found == settings.end() ? std::string() : std::string(trimmed(found->second));
    };
    FacebookIdentity who{value("id"),    value("name"),    value("first_name"),  value("last_name"),
                         value("email"), value("picture"), value("access_token")};
    // Trimming removes the joining space when one part is missing: "" and "Lee" give "Lee", and
    // two empty parts leave the name empty. The assignment copies the text before the temporary it
    // views is destroyed.
    if (who.name.empty()) who.name = trimmed(who.firstName + " " + who.lastName);
    return who;
}

// m_active reads the id from m_identity, not from the parameter, which has been moved from by
// then. This relies on m_identity being declared before m_active in the class.
LocalFacebookLogin::LocalFacebookLogin(engine::Runtime& rt, FacebookIdentity identity)
    : m_rt(rt), m_identity(std::move(identity)), m_active(isFacebookId(m_identity.id)) {
    // An empty id is an ordinary unconfigured run and stays silent; a message is printed just for
    // an id that is present but malformed.
    if (!m_identity.id.empty() && !m_active)
        m_rt.console().print(
            "LocalFacebookLogin: facebook.id must be a Facebook id (digits only); "
            "Facebook sign-in stays inactive until the configuration gives one");
    if (m_identity.accessToken.empty()) m_identity.accessToken = randomAccessToken();
}

LocalFacebookLogin::~LocalFacebookLogin() {
    if (m_consentAlert) m_rt.natives().cancelAlert(m_consentAlert);
}

void LocalFacebookLogin::init(Listener listener) {
    m_listener = std::move(listener);
    post({FacebookEventKind::Initialized});
}

std::optional<FacebookAccessToken> LocalFacebookLogin::accessToken() const {
    if (!m_loggedIn) return std::nullopt;
    return FacebookAccessToken{m_identity.accessToken};
}

void LocalFacebookLogin::login(const std::vector<std::string>&) {
    if (!initialized("login")) return;
    if (!m_active) return post({FacebookEventKind::LoginFailed, "", "no Facebook identity is configured"});
    // One alert at a time: m_consentAlert holds a single id, and a second alert would overwrite
    // the one the destructor needs for cancelling.
    if (m_consentAlert)
        return post({FacebookEventKind::LoginFailed, "", "a login is already waiting for the member"});
    m_consentAlert =
        m_rt.natives().showAlert("Facebook", "Continue as " + displayName(m_identity) + "?",
                                 {"Continue", "Cancel"}, [this, alive = m_lifetime.token()](int button) {
                                     // The token is tested before any member is touched, because
                                     // the alert's answer may arrive after this object is gone.
                                     if (!alive) return;
                                     answerConsent(button);
                                 });
    post({FacebookEventKind::DialogConnected});
}

void LocalFacebookLogin::answerConsent(int button) {
    // Cleared for either answer, so that a cancelled login can be tried again.
    m_consentAlert = 0;
    if (button != kContinueButton) return post({FacebookEventKind::LoginCancelled});
    m_loggedIn = true;
    post({FacebookEventKind::LoginSucceeded});
}

void LocalFacebookLogin::graphMe(const std::string& fields) {
    if (!initialized("graphMe")) return;
    // Being logged in implies an active identity, since login refuses to open the alert without
    // one; no separate check is needed. After logout this fails again.
    if (!m_loggedIn) return post({FacebookEventKind::RequestFailed, "", "not logged in to Facebook"});
    std::string error;
    auto answer = graphMeAnswer(m_identity, fields, error);
    if (!answer) return post({FacebookEventKind::RequestFailed, "", error});
    post({FacebookEventKind::RequestAnswered, *answer});
}

bool LocalFacebookLogin::initialized(const char* operation) const {
    if (m_listener) return true;
    m_rt.console().print(std::string("LocalFacebookLogin: ") + operation +
                         " before init; call init with a listener first");
    return false;
}

// The event is moved into the deferred call, so it does not depend on the caller's variables. It
// goes to whichever listener is set when the call runs, not the one set when it was posted.
void LocalFacebookLogin::post(FacebookEvent event) {
    m_rt.defer([this, alive = m_lifetime.token(), event = std::move(event)] {
        if (!alive || !m_listener) return;
        // Calls a copy, because the listener may call init and replace m_listener while it is
        // still running.
        auto listener = m_listener;
        listener(event);
    });
}

}  // namespace services
