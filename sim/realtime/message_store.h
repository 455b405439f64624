// The messages of every channel, newest kept: what long-polls are answered from and what the
// history endpoints read. Each channel keeps a bounded number of them, and all channels
// together a bounded number, the oldest going first.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim::realtime {

struct StoredMessage {
    uint64_t timetoken = 0;  // unique and increasing across all channels
    std::string channel;
    nlohmann::json message;
    std::string publisher;  // the publisher's uuid, empty when it gave none
    bool inHistory = true;  // false for a publish with store=0: delivered, never in history
};

struct HistoryQuery {
    size_t count = 100;
    bool reverse = false;           // true: the oldest page instead of the newest
    std::optional<uint64_t> start;  // only messages older than this
    std::optional<uint64_t> end;    // only messages at this or newer
};

class MessageStore {
public:
    MessageStore(size_t perChannel, size_t total) : m_perChannel(perChannel), m_total(total) {}

    void add(StoredMessage message);
    // Messages of these channels newer than `after`, oldest first, at most `limit`.
    std::vector<StoredMessage> since(const std::vector<std::string>& channels, uint64_t after,
                                     size_t limit) const;
    // One page of the channel's history, oldest first.
    std::vector<StoredMessage> history(const std::string& channel, const HistoryQuery& query) const;

private:
    size_t m_perChannel, m_total;
    std::unordered_map<std::string, std::deque<StoredMessage>> m_channels;
    // Every message added, oldest first, as (timetoken, channel); some already trimmed away.
    std::deque<std::pair<uint64_t, std::string>> m_order;
};

}  // namespace sim::realtime
