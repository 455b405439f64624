// Reading app-state fields by name. The authorization key is a secret: it is not readable here.
#include "class/myapp_state.h"

#include <functional>
#include <map>

#include "class/myapp.h"

namespace app {

namespace {
using Getter = std::function<json()>;

// Answers a field name with the present value of that `myapp` field as JSON. myappField looks the
// name up in a table of small getters and runs the one it finds; opt and colour convert the types
// JSON has no direct form for. Screen objects such as `Dashboard` and `slider` are reported only
// as true or false, for whether they exist. The table is written by hand, so a field added to
// MyApp stays unreadable until it gets an entry here.
template <class T>
json opt(const std::optional<T>& v) {
    // Keeps "not set" apart from a real value: an unset `policy` reads as null, one set to false
    // reads as false.
    return v ? json(*v) : json(nullptr);
}

// Four numbers in the order red, green, blue, alpha, so a reader has to go by position.
json colour(const engine::Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

// The table is built once, on the first call, and lives until the process ends, so the reference
// stays valid. It holds functions and not values: each lookup reads `myapp` afresh, and later
// changes show without rebuilding anything.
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
        {"zelyellow", [] { return colour(myapp.zelyellow); }},
        {"b2", [] { return colour(myapp.b2); }},
        {"dark2", [] { return colour(myapp.dark2); }},
        {"dark3", [] { return colour(myapp.dark3); }},
        {"dark4", [] { return colour(myapp.dark4); }},
        {"dark7", [] { return colour(myapp.dark7); }},
        {"grey1", [] { return colour(myapp.grey1); }},
        {"grey2", [] { return colour(myapp.grey2); }},
        {"grey4", [] { return colour(myapp.grey4); }},
        {"oce", [] { return colour(myapp.oce); }},
        {"pasRed", [] { return colour(myapp.pasRed); }},
        {"OneSignal_ios", [] { return json(myapp.OneSignal_ios); }},
        {"OneSignal_android", [] { return json(myapp.OneSignal_android); }},
        {"lang", [] { return json(myapp.lang); }},
        {"session_token", [] { return opt(myapp.session_token); }},
        {"userInfo", [] { return myapp.userInfo; }},
        {"MemberInfo", [] { return myapp.MemberInfo; }},
        {"avatar", [] { return json(myapp.avatar); }},
        {"location",
         [] {
             // Each coordinate is added on its own, so a location with only a latitude gives an
             // object with just `lat`, and one with neither gives {}. The longitude goes under
             // `long`, unlike the member's name `lon`.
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
        {"newFontBold", [] { return json(myapp.newFontBold); }},
        {"mainFontBold", [] { return json(myapp.mainFontBold); }},
        {"mainFontBold2", [] { return json(myapp.mainFontBold2); }},
        {"mainFont", [] { return json(myapp.mainFont); }},
        {"mainFontBoldSize", [] { return json(myapp.mainFontBoldSize); }},
        {"numFont", [] { return json(myapp.numFont); }},
        {"numFont2", [] { return json(myapp.numFont2); }},
        {"numberFont", [] { return json(myapp.numberFont); }},
        {"myWashList", [] { return json(!myapp.myWashList.expired()); }},
        {"arranger", [] { return json(myapp.arranger != nullptr); }},
        {"dashScroll", [] { return json(!myapp.dashScroll.expired()); }},
        {"slider", [] { return json(!myapp.slider.expired()); }},
    };
    return table;
}
}  // namespace

// The two kinds of nothing differ: an unset `pushID` gives a JSON null inside the optional, while
// a name not in the table gives an empty optional. Callers must test the optional before reading
// the JSON.
std::optional<nlohmann::json> myappField(const std::string& name) {
    const auto& table = getters();
    auto it = table.find(name);
    if (it == table.end()) return std::nullopt;
    return it->second();
}

}  // namespace app
