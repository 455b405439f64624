// Subscribe long-polls waiting for a message, by channel, oldest first. All are held for the
// same time, so the oldest is always the next to expire.
#pragma once
#include <QMetaObject>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/realtime/http_front.h"

namespace sim::realtime {

struct HeldPoll {
    std::vector<std::string> channels;
    std::string uuid;        // the subscriber, as it named itself
    uint64_t after = 0;      // answer with messages newer than this
    int64_t deadlineMs = 0;  // on the world's steady clock
    Reply reply;
    QMetaObject::Connection onClientGone;  // undone when the poll leaves
};

class HeldPolls {
public:
    uint64_t hold(HeldPoll poll);
    // Removes the poll and hands it back; nothing when it already left.
    std::optional<HeldPoll> take(uint64_t id);
    HeldPoll* find(uint64_t id);
    std::vector<uint64_t> waitingOn(const std::string& channel) const;
    // The oldest poll, when any waits.
    std::optional<std::pair<uint64_t, int64_t>> oldest() const;  // id and deadline
    std::vector<uint64_t> all() const;
    size_t size() const { return m_polls.size(); }
    size_t heldFor(const std::string& uuid) const;

private:
    uint64_t m_nextId = 1;
    std::map<uint64_t, HeldPoll> m_polls;  // ids grow, so this is deadline order
    std::unordered_map<std::string, std::set<uint64_t>> m_byChannel;
};

}  // namespace sim::realtime
