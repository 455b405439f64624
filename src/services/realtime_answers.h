// The service's answers read into our types. Anything that does not have the documented shape
// is "malformed" (nothing returned); a single odd envelope inside a good answer is skipped.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace services {

// One published message as the service hands it on.
struct RealtimeMessage {
    std::string channel;
    nlohmann::json data;     // the message as published, types kept
    uint64_t timetoken = 0;  // when it was published (100 ns since 1970); 0 when not given
    std::string publisher;   // the publisher's uuid, empty when not given
};

struct SubscribeAnswer {
    uint64_t cursor = 0;                    // "t.t": where the next poll resumes
    int region = 0;                         // "t.r"
    std::vector<RealtimeMessage> messages;  // ordinary messages only (no signals, no presence)
};
std::optional<SubscribeAnswer> parseSubscribeAnswer(std::string_view body);

// The timetoken of a `[1,"Sent","<timetoken>"]` answer; nothing for any other body.
std::optional<uint64_t> parsePublishAnswer(std::string_view body);

struct HistoryAnswer {
    std::optional<RealtimeMessage> newest;  // none when the channel holds no stored message
};
// A v3 fetch answer for `channel`.
std::optional<HistoryAnswer> parseHistoryAnswer(std::string_view body, const std::string& channel);

// A timetoken of 1 to 20 digits, as text (subscribe) or as a number (history of some SDKs).
std::optional<uint64_t> timetokenOf(const nlohmann::json& value);

}  // namespace services
