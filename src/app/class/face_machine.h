// What a machine face reads from its "washlist" record, read once and safely: a field that is
// missing or of the wrong type gives the empty value.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace app {

struct FaceMachine {
    int type = 0;             // `asset_type`: 2 a dryer; any other is shown as a washer
    std::string number;       // `asset_name` from its fourth character
    std::string channel;      // "" when the record names no channel
    std::string mac;          // `device_macaddress`
    std::string userName;     // "Anonymous", or `user_fullname` cut to 25 characters
    std::string userPicture;  // `user_pict`
    std::string price;        // the promotion price when `as_asset_promotion` is 1, else `price`
    bool own = false;         // `as_asset_userid` is the member's `mb_mem_id`

    bool dryer() const { return type == 2; }
};

FaceMachine readFaceMachine(const nlohmann::json& record);
// The phase row texts, slot 1 to 5, of a washer or a dryer.
const char* phaseText(bool dryer, int row);

}  // namespace app
