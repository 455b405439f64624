// Member rows in and member records out.
#include "sim/backend/member.h"
#include "sim/backend/context.h"
#include "sim/backend/database.h"
#include "sim/backend/money.h"

namespace sim::backend {
namespace {

// `readOne` reads these columns by position, so a change of order or a new column must be made in
// both places. The trailing space lets the finders append their WHERE.
constexpr const char* kColumns =
    "SELECT id, username, email, password_hash, first_name, last_name, member_type, mem_code, "
    "pict, facebookid, lang, credit, bonus, point, accum_income FROM members ";

// Takes the first row only and gives nullopt when there is none, so the finders need no check of
// their own.
std::optional<Member> readOne(Statement statement) {
    if (!statement.step()) return std::nullopt;
    Member m;
    m.id = statement.integer(0);
    m.username = statement.text(1);
    m.email = statement.text(2);
    m.passwordHash = statement.text(3);
    m.firstName = statement.text(4);
    m.lastName = statement.text(5);
    m.memberType = static_cast<int>(statement.integer(6));
    m.memCode = statement.text(7);
    m.pict = statement.text(8);
    m.facebookid = statement.text(9);
    m.lang = statement.text(10);
    m.credit = statement.integer(11);
    m.bonus = statement.integer(12);
    m.point = statement.integer(13);
    m.accumIncome = statement.integer(14);
    return m;
}

}  // namespace

std::optional<Member> findMember(Database& db, int64_t id) {
    return readOne(db.query(std::string(kColumns) + "WHERE id = ?", {id}));
}

std::optional<Member> findMemberByLogin(Database& db, const std::string& login) {
    // An empty login would otherwise match a member whose username is empty.
    if (login.empty()) return std::nullopt;
    // One member's username may equal another's e-mail address. The comparison in ORDER BY yields
    // 1 for a username match and 0 for an e-mail match, so descending order with LIMIT 1 lets the
    // username win.
    return readOne(db.query(std::string(kColumns) + "WHERE username = ? COLLATE NOCASE OR "
                                                    "(email <> '' AND email = ? COLLATE NOCASE) "
                                                    "ORDER BY username = ? COLLATE NOCASE DESC LIMIT 1",
                            {login, login, login}));
}

std::optional<Member> findMemberByFacebook(Database& db, const std::string& facebookId) {
    // Members who registered with a password have an empty `facebookid`, so an empty id would find
    // one of them.
    if (facebookId.empty()) return std::nullopt;
    return readOne(db.query(std::string(kColumns) + "WHERE facebookid = ?", {facebookId}));
}

std::string fullName(const Member& member) {
    std::string name = member.firstName;
    // The space is added only after a first name, so a member with just the last name "Lee" is
    // shown as "Lee" without a leading blank.
    if (!member.lastName.empty()) name += (name.empty() ? "" : " ") + member.lastName;
    return name.empty() ? member.username : name;
}

std::string userType(int memberType) {
    switch (memberType) {
        case kOrdinaryMember:
            return "member";
        case kAgent:
            return "agent";
        // Any type other than the two above counts as manager, not only `kManager`.
        default:
            return "manager";
    }
}

// Credit and bonus are converted, so 12500 satang goes out as 125 and 12550 as 125.5. Points are
// not money and go out unchanged.
nlohmann::json walletRecord(const Member& member) {
    return {{"credit", baht(member.credit)}, {"bonus", baht(member.bonus)}, {"point", member.point}};
}

// The id goes out under three keys and the type under two, so a change to either must cover them
// all. The password hash is not part of the record and must stay out, because the record is sent
// to the app. A member without a stored language is reported as "en".
nlohmann::json memberRecord(const Member& member, const Context& ctx) {
    return {
        {"mb_mem_id", member.id},
        {"mem_id", member.id},
        {"member_id", member.id},
        {"member_type", member.memberType},
        {"mem_type", member.memberType},
        {"user_type", userType(member.memberType)},
        {"username", member.username},
        {"name", fullName(member)},
        {"first_name", member.firstName},
        {"last_name", member.lastName},
        {"email", member.email},
        {"mem_code", member.memCode},
        {"pict", ctx.pictureUrl(member.pict)},
        {"facebookid", member.facebookid},
        {"lang", member.lang.empty() ? "en" : member.lang},
        {"wallet", walletRecord(member)},
        {"accum_income", baht(member.accumIncome)},
    };
}

}  // namespace sim::backend
