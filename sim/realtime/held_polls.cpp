// The held polls and their channel index.
#include "sim/realtime/held_polls.h"

#include <QObject>

namespace sim::realtime {

// Keeps the waiting polls in one map by id and, for each channel, a set of the ids waiting on it.
// hold() enters a poll in both and take() removes it from both, so the two must change together.
// Whatever ends a poll goes through take(), and a second attempt with the same id just gets
// nothing.
uint64_t HeldPolls::hold(HeldPoll poll) {
    const uint64_t id = m_nextId++;
    for (const std::string& channel : poll.channels) m_byChannel[channel].insert(id);
    m_polls.emplace(id, std::move(poll));
    return id;
}

std::optional<HeldPoll> HeldPolls::take(uint64_t id) {
    auto found = m_polls.find(id);
    if (found == m_polls.end()) return std::nullopt;
    HeldPoll poll = std::move(found->second);
    m_polls.erase(found);
    QObject::disconnect(poll.onClientGone);
    for (const std::string& channel : poll.channels) {
        auto index = m_byChannel.find(channel);
        // A channel named twice, as in {"a", "a"}, may have lost its set on the first pass, so a
        // missing set is no error.
        if (index == m_byChannel.end()) continue;
        index->second.erase(id);
        if (index->second.empty()) m_byChannel.erase(index);
    }
    return poll;
}

HeldPoll* HeldPolls::find(uint64_t id) {
    auto found = m_polls.find(id);
    return found == m_polls.end() ? nullptr : &found->second;
}

std::vector<uint64_t> HeldPolls::waitingOn(const std::string& channel) const {
    auto index = m_byChannel.find(channel);
    if (index == m_byChannel.end()) return {};
    // The ids are copied, so a caller may take() polls while it walks the result.
    return {index->second.begin(), index->second.end()};
}

std::optional<std::pair<uint64_t, int64_t>> HeldPolls::oldest() const {
    if (m_polls.empty()) return std::nullopt;
    return std::pair{m_polls.begin()->first, m_polls.begin()->second.deadlineMs};
}

size_t HeldPolls::heldFor(const std::string& uuid) const {
    size_t count = 0;
    for (const auto& [id, poll] : m_polls) count += poll.uuid == uuid ? 1 : 0;
    return count;
}

std::vector<uint64_t> HeldPolls::all() const {
    std::vector<uint64_t> ids;
    for (const auto& [id, poll] : m_polls) ids.push_back(id);
    return ids;
}

}  // namespace sim::realtime
