// Per-channel message queues, trimmed to their bound on every add.
#include "sim/realtime/message_store.h"

#include <algorithm>

namespace sim::realtime {

// Stores messages in one queue per channel, with a second list of all adds in order that tells
// which message is oldest overall. Messages must be added in timetoken order: the searches and
// both trims rely on it.
void MessageStore::add(StoredMessage message) {
    m_order.emplace_back(message.timetoken, message.channel);
    auto& queue = m_channels[message.channel];
    queue.push_back(std::move(message));
    while (queue.size() > m_perChannel) queue.pop_front();
    while (m_order.size() > m_total) {
        auto [timetoken, channel] = std::move(m_order.front());
        m_order.pop_front();
        auto oldest = m_channels.find(channel);
        // The entry may be stale. With two kept per channel, adding 10, 11 and 12 trims 10; when
        // its entry comes up here the front is 11, so nothing more is removed.
        if (oldest == m_channels.end() || oldest->second.front().timetoken != timetoken) continue;
        oldest->second.pop_front();
        // No empty queue may stay behind, since front() is called above without a check.
        if (oldest->second.empty()) m_channels.erase(oldest);
    }
}

std::vector<StoredMessage> MessageStore::since(const std::vector<std::string>& channels, uint64_t after,
                                               size_t limit) const {
    std::vector<StoredMessage> found;
    for (const std::string& channel : channels) {
        auto queue = m_channels.find(channel);
        if (queue == m_channels.end()) continue;
        auto first = std::upper_bound(queue->second.begin(), queue->second.end(), after,
                                      [](uint64_t t, const StoredMessage& m) { return t < m.timetoken; });
        found.insert(found.end(), first, queue->second.end());
    }
    // Each channel's part is sorted, but the parts follow one another; sorting before the cut
    // makes the limit keep the oldest.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.timetoken < b.timetoken; });
    if (found.size() > limit) found.resize(limit);
    return found;
}

std::vector<StoredMessage> MessageStore::history(const std::string& channel,
                                                 const HistoryQuery& query) const {
    std::vector<StoredMessage> page;
    auto queue = m_channels.find(channel);
    if (queue == m_channels.end()) return page;
    for (const StoredMessage& m : queue->second) {
        if (!m.inHistory || (query.start && m.timetoken >= *query.start) ||
            (query.end && m.timetoken < *query.end))
            continue;
        page.push_back(m);
    }
    // For 10 to 14 and a count of 2, reverse keeps 10 and 11, otherwise 13 and 14 stay.
    if (page.size() > query.count) {
        if (query.reverse) page.resize(query.count);
        else page.erase(page.begin(), page.end() - static_cast<std::ptrdiff_t>(query.count));
    }
    return page;
}

}  // namespace sim::realtime
