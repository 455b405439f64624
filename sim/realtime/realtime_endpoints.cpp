// The REST endpoints of the simulated real-time service: routing, key and access checks, and
// the answers in the shapes the PubNub clients read.
#include <QDebug>
#include <algorithm>

#include "sim/faults/fault_switch.h"
#include "sim/realtime/realtime_server.h"
#include "sim/world/clock.h"

namespace sim::realtime {
namespace {

using nlohmann::json;

// Answers the HTTP requests of the simulated service. handle() guards route(), which checks size,
// query, path, keys and access in that order before it hands the request to one endpoint.
// Publishing stores a message, the history endpoints read stored ones, and subscribe answers at
// once when something newer than the client's cursor exists, or else puts the poll on hold.
// answer() later completes a held poll, so the immediate and the delayed reply have the same
// shape. All endpoints reply through the Reply they are given, which may outlive the call.
constexpr size_t kMaxTargetBytes = 32 * 1024;   // path and query: 414 past it
constexpr size_t kMaxMessageBytes = 32 * 1024;  // channel and message, escaped: 413 past it
constexpr size_t kMaxChannelsPerPoll = 500;
constexpr size_t kMaxHeldPolls = 10000;
constexpr size_t kMaxPerAnswer = 100;
// The store is built to keep 100 messages per channel, so raising this alone would not give longer
// pages.
constexpr size_t kMaxHistory = 100;
constexpr size_t kMaxHistoryMultiChannel = 25;
constexpr int kRegion = 1;

std::string failure(int status, const std::string& message, const char* service = "Balancer") {
    return json{{"status", status}, {"error", true}, {"message", message}, {"service", service}}.dump();
}

json envelope(const StoredMessage& m, const std::string& subscribeKey) {
    // The JSON library turns a braced list of string and value pairs into an object, so each inner
    // entry must stay a pair with a string first. The timetoken goes out as text.
    json e = {
        {"a", "1"},          {"f", 0},         {"p", {{"t", std::to_string(m.timetoken)}, {"r", kRegion}}},
        {"k", subscribeKey}, {"c", m.channel}, {"d", m.message}};
    if (!m.publisher.empty()) e["i"] = m.publisher;
    return e;
}

json cursorAnswer(uint64_t cursor, json messages) {
    return {{"t", {{"t", std::to_string(cursor)}, {"r", kRegion}}}, {"m", std::move(messages)}};
}

// Sorting comes first because std::unique only drops neighbours: b, a, b becomes a, b, b and then
// a, b. Without this a channel named twice in a subscribe would deliver each of its messages
// twice.
std::vector<std::string> distinct(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// A history query from count/max, reverse, start and end; nothing when one is malformed.
std::optional<HistoryQuery> historyQuery(const Query& query, const char* countKey, size_t maxCount) {
    HistoryQuery out;
    out.count = maxCount;
    if (auto count = query.value(countKey)) {
        // Zero or an unreadable count refuses the whole query, while a count above the maximum is
        // lowered to it: with a maximum of 100, 500 gives 100. A missing count means the maximum.
        auto n = parseTimetoken(*count);
        if (!n || *n == 0) return std::nullopt;
        out.count = std::min<size_t>(*n, maxCount);
    }
    out.reverse = query.flag("reverse");
    // Each key is paired with the address of the field it fills, so both bounds share one check.
    // An absent bound stays unset and does not limit the page.
    for (auto [key, field] : {std::pair{"start", &out.start}, std::pair{"end", &out.end}}) {
        if (auto value = query.value(key)) {
            *field = parseTimetoken(*value);
            if (!*field) return std::nullopt;
        }
    }
    return out;
}

// Timetokens have 17 digits and lie above 2^53, so a client that reads JSON numbers as doubles can
// lose the last digits; the text form keeps them exact.
json timetokenValue(uint64_t timetoken, bool asText) {
    return asText ? json(std::to_string(timetoken)) : json(timetoken);
}

}  // namespace

// One request; a failure inside answers 500 in the service's error shape and the service goes on.
void RealtimeServer::handle(const HttpRequest& request, Reply reply) {
    // route() gets its own copy of the reply, so this one is still usable for the 500 answer after
    // a throw.
    try {
        route(request, reply);
    } catch (const std::exception& error) {
        qWarning("realtime: a %s request failed: %s", request.method.c_str(), error.what());
        reply.send(500, failure(500, "Internal Server Error"));
    }
}

void RealtimeServer::route(const HttpRequest& request, Reply reply) {
    if (request.targetBytes > kMaxTargetBytes) return reply.send(414, failure(414, "URI Too Long"));
    const auto query = parseQuery(request.encodedQuery);
    if (!query) return reply.send(400, failure(400, "Invalid query"));
    const auto segments = pathSegments(request.encodedPath);
    // Compares the leading segments, still percent-encoded, and demands the exact total. A null
    // entry matches anything, and segments beyond the list are not compared: {"v2", "subscribe"}
    // with size 5 leaves the last three free.
    auto is = [&](std::initializer_list<const char*> head, size_t size) {
        if (segments.size() != size) return false;
        size_t i = 0;
        for (const char* part : head) {
            if (part && segments[i] != part) return false;
            ++i;
        }
        return true;
    };
    // Answered before the key and access checks, so the time can be asked for without any key.
    if (request.method == "GET" && is({"time", "0"}, 2))
        return reply.send(200, json::array({issueTimetoken()}).dump());

    // A GET carries its message in the path, and a slash in the message splits it into more
    // segments, hence at least 7. A POST has the message in its body and exactly 6.
    const bool isPublish = !segments.empty() && segments[0] == "publish" &&
                           ((request.method == "GET" && segments.size() >= 7) ||
                            (request.method == "POST" && segments.size() == 6));
    const bool isSubscribe = request.method == "GET" && is({"v2", "subscribe"}, 5);
    const bool isHistoryV2 =
        request.method == "GET" && is({"v2", "history", "sub-key", nullptr, "channel"}, 6);
    const bool isHistoryV3 =
        request.method == "GET" && is({"v3", "history", "sub-key", nullptr, "channel"}, 6);
    const bool isLeave =
        request.method == "GET" && is({"v2", "presence", "sub-key", nullptr, "channel", nullptr, "leave"}, 7);
    if (!isPublish && !isSubscribe && !isHistoryV2 && !isHistoryV3 && !isLeave)
        return reply.send(404, failure(404, "Not Found"));

    // The subscribe key is the third segment for publish and subscribe, the fourth for history and
    // leave. The path checks above guarantee that either index exists.
    const std::string& subKey = isPublish || isSubscribe ? segments[2] : segments[3];
    // A key that cannot be decoded compares as unequal and is refused like a wrong one.
    if (percentDecode(subKey) != m_options.subscribeKey ||
        (isPublish && percentDecode(segments[1]) != m_options.publishKey)) {
        // A refused publish is answered with an array of 0, the reason and a timetoken, not with
        // the error object of the other endpoints.
        if (isPublish)
            return reply.send(400, json::array({0, "Invalid Key", std::to_string(issueTimetoken())}).dump());
        return reply.send(400, failure(400, "Invalid Subscribe Key", "Access Manager"));
    }
    // The path is passed still encoded, since the signature covers the request in that form.
    switch (checkAccess(m_keys, {request.method, request.encodedPath, *query, request.body, isPublish})) {
        case Access::Allowed:
            break;
        case Access::BadSignature:
            return reply.send(403, failure(403, "Signature does not match", "Access Manager"));
        case Access::Denied:
            return reply.send(403, failure(403, "Forbidden", "Access Manager"));
    }

    if (isPublish) return publishRequest(request, segments, *query, std::move(reply));
    // The switched-on fault gives the same 403 body as a denied request. It comes after the access
    // check, so a bad signature still gets its own message, and publishing and history go on
    // working.
    if (isSubscribe && m_faults && m_faults->active(faults::Service::Realtime, "subscribe"))
        return reply.send(403, failure(403, "Forbidden", "Access Manager"));
    if (isSubscribe) return subscribe(segments, *query, std::move(reply));
    if (isHistoryV2) return historyV2(segments, *query, std::move(reply));
    if (isHistoryV3) return historyV3(segments, *query, std::move(reply));
    leave(std::move(reply));
}

void RealtimeServer::publishRequest(const HttpRequest& request, const std::vector<std::string>& segments,
                                    const Query& query, Reply reply) {
    auto refuse = [&](int status, const char* why) {
        reply.send(status, json::array({0, why, std::to_string(issueTimetoken())}).dump());
    };
    auto channel = decodeText(segments[4]);
    std::string encodedMessage;
    // Puts back the slashes that splitting removed: the segments "a and b" become "a/b". Decoding
    // waits until they are joined.
    for (size_t i = 6; i < segments.size(); ++i) encodedMessage += (i > 6 ? "/" : "") + segments[i];
    auto text = request.method == "POST" ? std::optional(request.body) : percentDecode(encodedMessage);
    if (!channel || channel->empty() || !text) return refuse(400, "Invalid Arguments");
    // The channel counts in its encoded form, as does a GET message; a POST body counts as it
    // came.
    const size_t escapedBytes =
        segments[4].size() + (request.method == "POST" ? text->size() : encodedMessage.size());
    if (escapedBytes > kMaxMessageBytes) return refuse(413, "Message Too Large");
    // With exceptions turned off, bad JSON comes back as a discarded value, so it gets a 400 here
    // instead of the 500 from handle().
    json message = json::parse(*text, nullptr, false);
    if (message.is_discarded()) return refuse(400, "Invalid JSON");
    const auto store = query.value("store");
    // Only store=0 keeps a message out of history; a missing or different value stores it
    // normally. Waiting polls are answered inside this call, before the publisher's own reply.
    const uint64_t timetoken = this->store(*channel, std::move(message), query.value("uuid").value_or(""),
                                           !(store && *store == "0"));
    reply.send(200, json::array({1, "Sent", std::to_string(timetoken)}).dump());
}

void RealtimeServer::subscribe(const std::vector<std::string>& segments, const Query& query, Reply reply) {
    auto names = channelNames(segments[3]);
    if (!names) return reply.send(400, failure(400, "Invalid channel name"));
    auto channels = distinct(std::move(*names));
    std::erase_if(channels, [](const std::string& c) { return c.ends_with("-pnpres"); });  // no presence here
    // Asking for room and room-pnpres leaves room, but room-pnpres alone leaves nothing to wait
    // on.
    if (channels.empty())
        return reply.send(400, failure(400, "Channel group or groups result in empty subscription set"));
    if (channels.size() > kMaxChannelsPerPoll) return reply.send(400, failure(400, "Too many channels"));

    const std::string tt = query.value("tt").value_or("0");
    const auto after = parseTimetoken(tt);
    if (!after) return reply.send(400, failure(400, "Invalid timetoken"));
    // Noted before the handshake returns, so a connection that has only shaken hands is counted
    // too.
    noteSubscribeSocket(reply.socket());
    // The handshake: a cursor and no messages.
    if (*after == 0) return reply.send(200, cursorAnswer(issueTimetoken(), json::array()).dump());
    // A cursor from the future (another run's clock) would never see a message: clamp it.
    HeldPoll poll{std::move(channels),
                  query.value("uuid").value_or(""),
                  std::min(*after, m_lastTimetoken),
                  m_clock.steadyMs() + m_options.holdMs,
                  std::move(reply),
                  {}};
    // One message is enough to decide; answer() then reads again with the full limit.
    if (!m_store.since(poll.channels, poll.after, 1).empty()) return answer(poll);
    // A socket that has already disconnected gives no further signal, so a poll held for it would
    // stay until its deadline.
    if (poll.reply.clientGone()) return;
    // Checked last, so only polls that really have to wait can be turned away by the limit.
    if (m_polls.size() >= kMaxHeldPolls)
        return poll.reply.send(429, failure(429, "Too many waiting subscribers"));
    hold(std::move(poll));
}

// The poll must already be out of the held polls, or never have been in them. On expiry nothing is
// found, and the client gets an empty list with a fresh cursor. With 250 messages waiting over
// three channels, successive polls get 100, 100 and 50.
void RealtimeServer::answer(HeldPoll& poll) {
    const auto messages = m_store.since(poll.channels, poll.after, kMaxPerAnswer);
    // When the answer is cut short, the cursor stops at its last message so the rest follows.
    const uint64_t cursor = messages.size() == kMaxPerAnswer ? messages.back().timetoken : issueTimetoken();
    json list = json::array();
    for (const StoredMessage& m : messages) list.push_back(envelope(m, m_options.subscribeKey));
    poll.reply.send(200, cursorAnswer(cursor, std::move(list)).dump());
}

void RealtimeServer::historyV2(const std::vector<std::string>& segments, const Query& query, Reply reply) {
    const auto channel = decodeText(segments[5]);
    const auto page = historyQuery(query, "count", kMaxHistory);
    if (!channel || !page) return reply.send(400, failure(400, "Invalid Arguments"));
    const bool withTokens = query.flag("include_token"), asText = query.flag("stringtoken");
    json messages = json::array();
    const auto stored = m_store.history(*channel, *page);
    for (const StoredMessage& m : stored) {
        if (withTokens)
            messages.push_back({{"message", m.message}, {"timetoken", timetokenValue(m.timetoken, asText)}});
        else messages.push_back(m.message);
    }
    // The page's first and last timetokens follow the messages, both 0 for an empty page. As start
    // excludes its own value, passing the first one as start gives the next older page without
    // repeating a message.
    const uint64_t first = stored.empty() ? 0 : stored.front().timetoken;
    const uint64_t last = stored.empty() ? 0 : stored.back().timetoken;
    reply.send(200,
               json::array({messages, timetokenValue(first, asText), timetokenValue(last, asText)}).dump());
}

void RealtimeServer::historyV3(const std::vector<std::string>& segments, const Query& query, Reply reply) {
    const auto names = channelNames(segments[5]);
    if (!names || names->empty()) return reply.send(400, failure(400, "Invalid Arguments: channel"));
    // The lower limit applies per channel as soon as more than one name is given, and duplicates
    // count here because they are dropped only later.
    const auto page = historyQuery(query, "max", names->size() > 1 ? kMaxHistoryMultiChannel : kMaxHistory);
    if (!page)
        return reply.send(400, json{{"status", 400},
                                    {"error", true},
                                    {"error_message", "Invalid Arguments"},
                                    {"channels", json::object()}}
                                   .dump());
    // These two are on unless the client says "false", whereas the message type must be asked for.
    const bool encodeKeys = query.value("encode_channels").value_or("true") != "false";
    const bool withUuid = query.value("include_uuid").value_or("true") != "false";
    const bool withType = query.flag("include_message_type");
    json channels = json::object();
    for (const std::string& name : distinct(*names)) {
        json list = json::array();
        for (const StoredMessage& m : m_store.history(name, *page)) {
            json entry = {{"message", m.message}, {"timetoken", std::to_string(m.timetoken)}};
            if (withUuid && !m.publisher.empty()) entry["uuid"] = m.publisher;
            if (withType) entry["message_type"] = 0;
            list.push_back(std::move(entry));
        }
        // A channel without matching messages is left out of the answer instead of getting an
        // empty list.
        if (!list.empty()) channels[encodeKeys ? percentEncode(name) : name] = std::move(list);
    }
    reply.send(200,
               json{{"status", 200}, {"error", false}, {"error_message", ""}, {"channels", channels}}.dump());
}

// Nobody here keeps presence; the leave is acknowledged as the service does.
void RealtimeServer::leave(Reply reply) {
    reply.send(200,
               json{{"status", 200}, {"action", "leave"}, {"message", "OK"}, {"service", "Presence"}}.dump());
}

}  // namespace sim::realtime
