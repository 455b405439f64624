// The one process-wide app-state record `myapp`, shared by every module without an accessor layer.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/color.h"
#include "engine/forward.h"

namespace app {

using json = nlohmann::json;

// The dashboard page as other modules reach it: reload with no mode, 1 (open the cover
// afterwards) or 2 (close it).
class DashboardPage {
public:
    virtual ~DashboardPage() = default;
    virtual void reload(std::optional<int> mode) = 0;
};

// The home screen's page arranger as other modules reach it.
class PageArranger {
public:
    virtual ~PageArranger() = default;
    virtual void accessMenu() = 0;
};

struct Location {
    std::optional<double> lat;
    std::optional<double> lon;  // `location.long` on the wire and in the record
    bool empty() const { return !lat || !lon; }
};

struct MyApp {
    // Build and identity.
    std::string buildMode = "pro";
    std::string ApiURL;
    std::string api_version = "1.1";
    std::string app_version = "1.0.300";
    std::string build = "0704201225";
    std::string version;
    std::string auKey;
    std::string OneSignal_ios;
    std::string OneSignal_android;
    std::string os;
    std::optional<int> andriodlevel;
    std::string deviceID;
    std::optional<std::string> pushID;
    std::string phone;

    // Screen.
    int reso = 0;
    int underSize = 0;

    // Theme colours.
    engine::Color themeColor, zelyellow, b2, dark2, dark3, dark4, dark7, grey1, grey2, grey4, oce, pasRed;

    // Fonts.
    std::string newFontBold, mainFontBold, mainFontBold2, mainFont, numFont, numFont2, numberFont;
    int mainFontBoldSize = 18;

    // Member and sign-in state.
    std::string lang = "th";
    std::optional<std::string> session_token = std::string();
    json userInfo = json::object();
    json MemberInfo = json::object();
    std::string avatar = "myavatar.png";
    Location location;
    std::optional<bool> policy;
    double topupValue = 0;

    // Shared screen objects and flags.
    std::shared_ptr<DashboardPage> Dashboard;
    std::shared_ptr<PageArranger> arranger;
    bool showMenu = false;
    bool reloadHome = false;
    std::weak_ptr<engine::DisplayObject> dashScroll;
    std::weak_ptr<engine::DisplayObject> slider;
    std::weak_ptr<engine::DisplayObject> myWashList;  // the dashboard's faces panel
    bool popupShow = false;
    std::map<std::string, std::string> connector;  // asset_id -> channel name

    // Photo file name -> the file that currently holds that photo.
    std::map<std::string, std::string> photoFiles;
};

// The record itself: always the same instance for the life of the process.
inline MyApp myapp;

}  // namespace app
