// Operator messages with read marks, and the banner feed.
#include <algorithm>
#include <cctype>
#include "sim/backend/database.h"
#include "sim/backend/endpoints.h"
#include "sim/util/bangkok_time.h"

namespace sim::backend {
namespace {

// Serves both as the upper limit and as the count used when the app sends none.
constexpr int64_t kMaxRecords = 100;

}  // namespace

json messageList(Call& call) {
    const int64_t memberId = call.member().id;
    // Tag 0 means no filter: the query's "? = 0" is then true for each row. That is why the tag is
    // bound twice.
    const int64_t tag = call.has("tagid") ? call.integer("tagid") : 0;
    const int64_t count = call.has("recordnumber") ? call.integer("recordnumber") : kMaxRecords;
    if (count < 1 || count > kMaxRecords) refuse(Text::BadParameter, "recordnumber");
    const bool thai = call.lang == Lang::Th;
    // A message without a member id is meant for everyone. The first bound member id belongs to
    // the read marks and the second to the addressee. Messages issued in the same second are
    // ordered by id, newest first, so the limit cuts at a fixed place.
    auto rows = call.ctx.db.query(
        "SELECT m.id, m.record_id, m.detail_en, m.detail_th, m.issued, m.pict, m.tag, "
        "(SELECT COUNT(*) FROM message_reads r WHERE r.message_id = m.id AND r.member_id = ?) "
        "FROM messages m WHERE (m.member_id IS NULL OR m.member_id = ?) AND (? = 0 OR m.tag = ?) "
        "ORDER BY m.issued DESC, m.id DESC LIMIT ?",
        {memberId, memberId, tag, tag, count});
    json list = json::array();
    while (rows.step()) {
        list.push_back({{"noti_message_id", rows.integer(0)},
                        {"id", rows.text(1)},
                        {"noti_message_detail", rows.text(thai ? 3 : 2)},
                        {"noti_message_issuedate", bangkokTime(rows.integer(4))},
                        {"noti_message_pict", call.ctx.pictureUrl(rows.text(5))},
                        {"noti_message_tag", rows.integer(6)},
                        {"noti_message_read", rows.integer(7) > 0 ? 1 : 0}});
    }
    return call.success(Text::Done, list);
}

json readMessage(Call& call) {
    const int64_t messageId = call.integer("message_id");
    const int64_t memberId = call.member().id;
    // A message addressed to another member is refused in the same way as one that does not exist.
    if (!call.ctx.db.scalar("SELECT 1 FROM messages WHERE id = ? AND (member_id IS NULL OR member_id = ?)",
                            {messageId, memberId})) {
        refuse(Text::MessageNotFound);
    }
    // Reading a message again is not an error: a mark that already exists is left as it is.
    call.ctx.db.run("INSERT OR IGNORE INTO message_reads (member_id, message_id) VALUES (?, ?)",
                    {memberId, messageId});
    return call.success(Text::Done, json::array());
}

json bannerFeed(Call& call) {
    // The feed is public; mem_id only chooses the language of its titles.
    const std::string memId = call.textOr("mem_id", "");
    // Only digits, and at most 17 of them, reach `stoll`, so it can neither fail to parse nor
    // overflow 64 bits. Any other value, or an unknown member, is ignored and the call keeps its
    // language.
    if (!memId.empty() && std::all_of(memId.begin(), memId.end(), ::isdigit) && memId.size() < 18) {
        if (auto member = findMember(call.ctx.db, std::stoll(memId))) call.lang = langFromCode(member->lang);
    }
    const std::string& position = call.text("position");
    // The refusal carries the position that was sent. A known position without banners passes and
    // gives an empty list.
    if (position != "home_image" && position != "home_video") refuse(Text::UnknownPosition, position);
    // Read after the look-up above, which may have changed the language of the call.
    const bool thai = call.lang == Lang::Th;
    auto rows = call.ctx.db.query(
        "SELECT id, thumb, title_en, title_th, detail_en, detail_th, url FROM banners "
        "WHERE position = ? ORDER BY id",
        {position});
    json list = json::array();
    while (rows.step()) {
        // The Thai text stands one column after the English one, so 3 or 2 picks the title and 5
        // or 4 the detail. The link goes through `pictureUrl` just like the thumbnail.
        list.push_back({{"banner_id", rows.integer(0)},
                        {"banner_thumb", call.ctx.pictureUrl(rows.text(1))},
                        {"banner_title", rows.text(thai ? 3 : 2)},
                        {"banner_detail", rows.text(thai ? 5 : 4)},
                        {"banner_url", call.ctx.pictureUrl(rows.text(6))},
                        {"position", position}});
    }
    return call.success(Text::Done, list);
}

}  // namespace sim::backend
