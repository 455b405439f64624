// The machine link over the shared real-time client: one handler per channel, the stored
// message handed over after subscribing, the commands and their console lines.
#include "class/connector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "engine/console.h"
#include "lib_console.h"
#include "lib_util_channels.h"
#include "lib_util_time.h"
#include "services/realtime_client.h"

namespace app {

namespace {

constexpr int kDefaultPeriod = 30;
constexpr const char* kOffline = "The Internet connection appears to be offline.";
constexpr const char* kBack = "The Internet connection come back.";

// One subscription of a channel, as the handles made it.
struct Subscription {
    // Callbacks carry this number and compare it, which tells a replaced subscription from the
    // present one on the same channel.
    uint64_t id = 0;
    // 0 means that no live state has come yet.
    uint64_t newestLiveState = 0;  // timetoken of the newest state message delivered live
};

struct Link {
    std::shared_ptr<services::RealtimeClient> client;
    std::map<std::string, Subscription> channels;
    // Counts on even when setMachineLink clears the channels, so a late callback cannot match a
    // newer subscription by a reused number.
    uint64_t lastId = 0;
};

Link& link() {
    static Link l;
    return l;
}

// The subscription when it is still the one made with `id`.
Subscription* current(const std::string& channel, uint64_t id) {
    // The pointer leads into the map and holds only until the entry is erased. A handler may
    // unsubscribe or replace its own channel, so finish with the pointer before calling one.
    auto found = link().channels.find(channel);
    return found != link().channels.end() && found->second.id == id ? &found->second : nullptr;
}

// Commands travel on the same channel; only records without `cmd` are machine states.
bool isState(const json& message) { return message.is_object() && !message.contains("cmd"); }

void tell(const std::string& channel, services::RealtimeStatus status) {
    switch (status) {
        case services::RealtimeStatus::Connected:
            console().print("Connect to channel " + channel);
            break;
        case services::RealtimeStatus::Error:
        case services::RealtimeStatus::Disconnected:
            console().print(kOffline);
            break;
        case services::RealtimeStatus::Reconnected:
            console().print(kBack);
            break;
    }
}

// Keeps the promise that a handler gets a record: texts, numbers and arrays stop here with a
// console line. A record with `cmd` does pass, so handlers see commands as well as states.
void hand(const ChannelHandler& handler, const std::string& channel, const json& message) {
    if (!message.is_object()) {
        console().print("Ignored a message on " + channel + " that is not a record");
        return;
    }
    handler(message);
}

// Cuts the fraction off: 12.9 becomes 12.
int64_t timestampNow() { return static_cast<int64_t>(std::floor(wallNow())); }

// `operation` serves only the console line. The result may be null, so callers have to test it.
std::shared_ptr<services::RealtimeClient> clientFor(const char* operation, const std::string& channel) {
    if (!link().client)
        console().print(std::string("connector.") + operation + "(" + channel +
                        "): no real-time client; start-up installs one with setMachineLink");
    return link().client;
}

}  // namespace

// The parts "A", "B" and "C" give "A.B.C". The dot depends on the name so far being non-empty, so
// an empty first part leaves no leading dot.
std::optional<std::string> channelName(const json& machineRecord) {
    std::string name;
    for (const char* key : {"device_brand", "device_queencode", "device_macaddress"}) {
        if (!machineRecord.is_object()) return std::nullopt;
        auto part = machineRecord.find(key);
        if (part == machineRecord.end() || !part->is_string()) return std::nullopt;
        if (!name.empty()) name += ".";
        name += part->get<std::string>();
    }
    return name;
}

// Compares with the number 2; the text "2" gives "washer".
std::string machineKind(const json& assetType) { return assetType == 2 ? "dryer" : "washer"; }

void setMachineLink(std::shared_ptr<services::RealtimeClient> client) {
    link().client = std::move(client);
    // Forgetting the subscriptions silences the message and history callbacks made through the
    // former client, because their numbers no longer find an entry.
    link().channels.clear();
    if (link().client) setChannelLeaver([](const std::string& channel) { connector().unsubscribe(channel); });
    else setChannelLeaver(nullptr);
}

void connector::addChannel(const std::string& channel, ChannelHandler handler) const {
    auto client = clientFor("addChannel", channel);
    // An empty handler is refused here, since the callbacks below call it without a test and an
    // empty std::function throws.
    if (!client || !handler) return;
    const uint64_t id = ++link().lastId;
    // The entry has to stand before subscribe is called, or a message arriving at once would find
    // no subscription and be dropped. Writing it also replaces an earlier one and sets its newest
    // live state back to 0.
    link().channels[channel] = Subscription{id, 0};
    services::RealtimeClient::Listener listener;
    listener.onMessage = [channel, id, handler](const services::RealtimeMessage& message) {
        Subscription* subscription = current(channel, id);
        if (!subscription) return;
        // Only states move the mark. If a live command did, it could keep the stored state from
        // reaching the handler.
        if (isState(message.data))
            subscription->newestLiveState = std::max(subscription->newestLiveState, message.timetoken);
        hand(handler, channel, message.data);
    };
    listener.onStatus = [channel](services::RealtimeStatus status) { tell(channel, status); };
    client->subscribe(channel, std::move(listener));

    // Asked for after subscribing, so that a state sent in between is not missed; the timetokens
    // settle the overlap. With a live state at 105, a stored message at 100 or 105 is skipped and
    // one at 110 is handed over. With no live state the stored one is handed over.
    client->history(channel, [channel, id, handler](const services::RealtimeClient::HistoryResult& result) {
        const Subscription* subscription = current(channel, id);
        if (!result.ok || !subscription) return;  // failed, or unsubscribed or replaced meanwhile
        // A newer state already came live: the stored one would take the machine back in time.
        if (result.newest && subscription->newestLiveState >= result.newest->timetoken &&
            subscription->newestLiveState != 0)
            return;
        console().print("History");
        if (result.newest) hand(handler, channel, result.newest->data);
        else handler(std::nullopt);
    });
}

void connector::startMachine(const std::string& channel, const std::string& mac, const json& transactionId,
                             const json& period) const {
    // Only a number is taken as the period: 45 goes out as 45, while null or the text "45" goes
    // out as 30.
    publish(channel, {{"cmd", "start_machine"},
                      {"value",
                       {{"device_mac", mac},
                        {"transaction_id", transactionId},
                        {"timestamp", timestampNow()},
                        {"period", period.is_number() ? period : json(kDefaultPeriod)}}}});
}

void connector::pingMachine(const std::string& channel, const std::string& mac) const {
    publish(channel, {{"cmd", "ping"}, {"value", {{"device_mac", mac}, {"timestamp", timestampNow()}}}});
}

void connector::clearState(const std::string& channel, const std::string& mac,
                           const std::string& kind) const {
    // Here the address and the kind stand beside `cmd`, not inside a `value` record as in the
    // start and ping commands.
    publish(channel, {{"cmd", "set_idle"}, {"device_mac", mac}, {"type", kind}});
}

void connector::unsubscribe(const std::string& channel) const {
    console().print("unsubscribe : " + channel);
    // Erased before the client is told, so a message or history answer still on its way finds no
    // subscription. This also holds when no client is installed.
    link().channels.erase(channel);
    if (auto client = link().client) client->unsubscribe(channel);
}

void connector::publish(const std::string& channel, const json& message) const {
    // Written before the client is looked up, so the line appears even when there is no client to
    // send the message.
    console().print("publish " + channel + " : " + message.dump());
    if (auto client = clientFor("publish", channel)) client->publish(channel, message);
}

}  // namespace app
