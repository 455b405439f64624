// Reading app-state fields by name.
#include "class/myapp_state.h"

#include <functional>
#include <map>

#include "class/myapp.h"

namespace app {

namespace {
using Getter = std::function<json()>;

template <class T>
json opt(const std::optional<T>& v) {
    return v ? json(*v) : json(nullptr);
}

json colour(const engine::Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

const std::map<std::string, Getter>& getters() {
    static const std::map<std::string, Getter> table = {
        {"buildMode", [] { return json(myapp.buildMode); }},
        {"ApiURL", [] { return json(myapp.ApiURL); }},
        {"api_version", [] { return json(myapp.api_version); }},
        {"app_version", [] { return json(myapp.app_version); }},
        {"build", [] { return json(myapp.build); }},
        {"version", [] { return json(myapp.version); }},
        {"os", [] { return json(myapp.os); }},
        {"andriodlevel", [] { return opt(myapp.andriodlevel); }},
        {"deviceID", [] { return json(myapp.deviceID); }},
        {"pushID", [] { return opt(myapp.pushID); }},
        {"phone", [] { return json(myapp.phone); }},
        {"reso", [] { return json(myapp.reso); }},
        {"underSize", [] { return json(myapp.underSize); }},
        {"themeColor", [] { return colour(myapp.themeColor); }},
        {"lang", [] { return json(myapp.lang); }},
        {"session_token", [] { return opt(myapp.session_token); }},
        {"userInfo", [] { return myapp.userInfo; }},
        {"MemberInfo", [] { return myapp.MemberInfo; }},
        {"avatar", [] { return json(myapp.avatar); }},
        {"location", [] {
             json l = json::object();
             if (myapp.location.lat) l["lat"] = *myapp.location.lat;
             if (myapp.location.lon) l["long"] = *myapp.location.lon;
             return l;
         }},
        {"policy", [] { return opt(myapp.policy); }},
        {"topupValue", [] { return json(myapp.topupValue); }},
        {"Dashboard", [] { return json(myapp.Dashboard != nullptr); }},
        {"showMenu", [] { return json(myapp.showMenu); }},
        {"reloadHome", [] { return json(myapp.reloadHome); }},
        {"popupShow", [] { return json(myapp.popupShow); }},
        {"connector", [] { return json(myapp.connector); }},
        {"mainFontBold", [] { return json(myapp.mainFontBold); }},
    };
    return table;
}
}  // namespace

std::optional<nlohmann::json> myappField(const std::string& name) {
    const auto& table = getters();
    auto it = table.find(name);
    if (it == table.end()) return std::nullopt;
    return it->second();
}

}  // namespace app
