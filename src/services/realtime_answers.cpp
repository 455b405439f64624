// Reading subscribe, publish and history answers without trusting their shape.
#include "services/realtime_answers.h"

#include <charconv>

#include "services/realtime_wire.h"

namespace services {

namespace {

using nlohmann::json;

// Turns response bodies into optional results, with no exception for text that is not JSON:
// parsing then gives a discarded value, which is neither object nor array and so fails the first
// shape check of each parser. member() does the lookups by name and timetokenOf() reads the times
// for all three answers. A bad outer shape rejects the whole body, while a bad entry inside a list
// is passed over.
json parsed(std::string_view body) { return json::parse(body.begin(), body.end(), nullptr, false); }

// Null when the value is not an object or lacks the name, so lookups can be chained without type
// checks. A field holding JSON null still gives a pointer. The pointer reaches into the given
// object and is valid only as long as that lives.
const json* member(const json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

bool endsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// An envelope of an ordinary message on a channel, or nothing.
std::optional<RealtimeMessage> messageOf(const json& envelope) {
    const json* channel = member(envelope, "c");
    const json* data = member(envelope, "d");
    if (!channel || !channel->is_string() || !data) return std::nullopt;
    // A missing "e" counts as an ordinary message, the same as the integer 0.
    if (const json* type = member(envelope, "e"); type && !(type->is_number_integer() && *type == 0))
        return std::nullopt;  // signals, objects, actions and files are not messages
    RealtimeMessage message;
    message.channel = channel->get<std::string>();
    if (endsWith(message.channel, "-pnpres")) return std::nullopt;
    message.data = *data;
    if (const json* published = member(envelope, "p"); published) {
        // An unreadable time does not drop the message; it is passed on with timetoken 0.
        if (const json* t = member(*published, "t"); t) message.timetoken = timetokenOf(*t).value_or(0);
    }
    if (const json* uuid = member(envelope, "i"); uuid && uuid->is_string())
        message.publisher = uuid->get<std::string>();
    return message;
}

}  // namespace

std::optional<uint64_t> timetokenOf(const json& value) {
    // The parser stores non-negative integers as unsigned, so -5 and 1.5 fail here and, not being
    // strings, give nothing.
    if (value.is_number_unsigned()) return value.get<uint64_t>();
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    // The largest 64-bit value, 18446744073709551615, has 20 digits. A larger number of 20 digits
    // passes this test but makes from_chars report out of range.
    if (text.empty() || text.size() > 20) return std::nullopt;
    uint64_t number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The end check refuses trailing text: "17x" parses as 17 but stops before the x.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::optional<SubscribeAnswer> parseSubscribeAnswer(std::string_view body) {
    const json answer = parsed(body);
    const json* cursor = member(answer, "t");
    const json* messages = member(answer, "m");
    const json* tt = cursor ? member(*cursor, "t") : nullptr;
    if (!tt || !messages || !messages->is_array()) return std::nullopt;
    SubscribeAnswer out;
    auto token = timetokenOf(*tt);
    // Without a readable cursor the next poll could not resume, so the messages are given up with
    // it.
    if (!token) return std::nullopt;
    out.cursor = *token;
    if (const json* region = member(*cursor, "r"); region && region->is_number_integer())
        out.region = region->get<int>();
    for (const json& envelope : *messages) {
        if (auto message = messageOf(envelope)) out.messages.push_back(std::move(*message));
    }
    return out;
}

std::optional<uint64_t> parsePublishAnswer(std::string_view body) {
    const json answer = parsed(body);
    // The size is tested before any indexing, since reading past the end of a const array is
    // undefined.
    if (!answer.is_array() || answer.size() < 3 || answer[0] != 1) return std::nullopt;
    return timetokenOf(answer[2]);
}

std::optional<HistoryAnswer> parseHistoryAnswer(std::string_view body, const std::string& channel) {
    const json answer = parsed(body);
    const json* channels = member(answer, "channels");
    if (!channels || !channels->is_object()) return std::nullopt;
    if (const json* error = member(answer, "error"); error && *error == true) return std::nullopt;
    const json* stored = member(*channels, channel.c_str());
    // The answer may list the channel under its percent-encoded name, so that is tried when the
    // plain one is absent.
    if (!stored) stored = member(*channels, percentEncode(channel).c_str());
    HistoryAnswer out;
    if (!stored) return out;  // a channel without messages is left out of the answer
    if (!stored->is_array()) return std::nullopt;
    for (const json& entry : *stored) {
        const json* message = member(entry, "message");
        if (!message) continue;
        const json* t = member(entry, "timetoken");
        const uint64_t timetoken = t ? timetokenOf(*t).value_or(0) : 0;
        // The order of the entries does not matter, except that the later of two equal times wins:
        // with 5, 9, 9, 7 the third entry is kept. An entry without a time counts as 0 and never
        // displaces a timed one.
        if (out.newest && timetoken < out.newest->timetoken) continue;
        out.newest = RealtimeMessage{channel, *message, timetoken, {}};
        if (const json* uuid = member(entry, "uuid"); uuid && uuid->is_string())
            out.newest->publisher = uuid->get<std::string>();
    }
    return out;
}

}  // namespace services
