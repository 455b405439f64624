// `connector`: the machine link. Light handles onto the app's one real-time client: any handle
// subscribes, publishes or unsubscribes any machine channel, and publishes the three commands
// (start, ping, set idle) in the machine wire format.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "services/forward.h"

namespace app {

using json = nlohmann::json;

// A channel's message handler: one state message (always a record), or absent when the
// channel has no stored message.
using ChannelHandler = std::function<void(const std::optional<json>& message)>;

// device_brand "." device_queencode "." device_macaddress of a machine record; nothing when one
// of them is missing or not a text.
std::optional<std::string> channelName(const json& machineRecord);
// The kind a set idle command carries: "dryer" for machine type 2, "washer" for every other.
std::string machineKind(const json& assetType);

// Installs the client every handle acts on (nullptr: none) and has `unsubcribeAll` leave
// channels through the handles.
void setMachineLink(std::shared_ptr<services::RealtimeClient> client);

class connector {
public:
    connector() = default;  // `new()`: a handle holds nothing of its own

    // Subscribes the channel with this handler (replacing an earlier one: that subscriber
    // receives nothing more), then hands the channel's newest stored message to it.
    void addChannel(const std::string& channel, ChannelHandler handler) const;
    // The start command; `transactionId` goes out as it came (value and JSON type), `period`
    // is the machine record's (30 when it has none).
    void startMachine(const std::string& channel, const std::string& mac, const json& transactionId,
                      const json& period = nullptr) const;
    void pingMachine(const std::string& channel, const std::string& mac) const;
    // The set idle command with `kind` ("washer" or "dryer") as its type.
    void clearState(const std::string& channel, const std::string& mac, const std::string& kind) const;
    // Ends the channel's subscription, whoever made it: no handler of it is called afterwards.
    void unsubscribe(const std::string& channel) const;
    // Writes the channel and the message to the console and publishes the message as JSON;
    // the service's answer is not awaited.
    void publish(const std::string& channel, const json& message) const;
};

}  // namespace app
