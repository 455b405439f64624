// Reading a face's record.
#include "class/face_machine.h"

#include <cmath>

#include "class/connector.h"
#include "class/machine_record.h"
#include "class/myapp.h"
#include "lib_util_text.h"

namespace app {

namespace {

constexpr long kNameLength = 25;

std::string text(const nlohmann::json& record, const char* key) {
    auto found = record.find(key);
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The shared null lets a reference be returned for a missing key. A record that is not an object
// also ends up here, because find() then gives end().
const nlohmann::json& field(const nlohmann::json& record, const char* key) {
    static const nlohmann::json none;
    auto found = record.find(key);
    return found == record.end() ? none : *found;
}

// Ids come as numbers or digit texts; 7, 7.0 and "7" name the same member.
std::string idText(const nlohmann::json& id) {
    if (id.is_string()) return id.get<std::string>();
    return id.is_number() ? shownValue(id) : std::string();
}

}  // namespace

FaceMachine readFaceMachine(const nlohmann::json& record) {
    FaceMachine m;
    if (!record.is_object()) return m;
    const auto& type = field(record, "asset_type");
    // A text "2" or a fractional-type 2.0 is not an integer to the JSON library, so the type stays
    // 0 and the face is a washer.
    if (type.is_number_integer()) m.type = type.get<int>();
    m.number = machineNumber(record);
    m.channel = channelName(record).value_or("");
    m.mac = text(record, "device_macaddress");
    m.userPicture = text(record, "user_pict");
    const std::string user = idText(field(record, "as_asset_userid"));
    const std::string member = idText(field(myapp.MemberInfo, "mb_mem_id"));
    // Without the empty test, a record with no user and a member with no id would both give "" and
    // count as a match.
    m.own = !user.empty() && user == member;
    m.userName = m.own ? cropText(text(record, "user_fullname"), kNameLength) : "Anonymous";
    // JSON numbers compare by value, so 1 and 1.0 both mean a promotion, while "1" and true do
    // not.
    const bool promotion = field(record, "as_asset_promotion") == 1;
    m.price = shownValue(field(record, promotion ? "as_asset_promotionprice" : "price"));
    return m;
}

// `row` must be 1 to 5, as it indexes the table less one: a dryer's row 3 reads slot 2, "Drying".
const char* phaseText(bool dryer, int row) {
    static const char* const kWasher[] = {"Power On", "Washing", "Rinse", "Spin", "Complete"};
    static const char* const kDryer[] = {"Power On", "Locked", "Drying", "Cooling", "Complete"};
    return (dryer ? kDryer : kWasher)[row - 1];
}

}  // namespace app
