// A member as the back-end keeps it, and the member record the app reads ("getmemberinfo").
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace sim::backend {

class Database;
struct Context;

inline constexpr int kOrdinaryMember = 1;
inline constexpr int kAgent = 6;
inline constexpr int kManager = 9;

struct Member {
    int64_t id = 0;
    std::string username;
    std::string email;
    std::string passwordHash;
    std::string firstName;
    std::string lastName;
    int memberType = kOrdinaryMember;
    std::string memCode;
    std::string pict;
    std::string facebookid;
    std::string lang;
    int64_t credit = 0;  // satang
    int64_t bonus = 0;
    int64_t point = 0;
    int64_t accumIncome = 0;
};

std::optional<Member> findMember(Database& db, int64_t id);
// By username or e-mail address, either without regard to case.
std::optional<Member> findMemberByLogin(Database& db, const std::string& login);
std::optional<Member> findMemberByFacebook(Database& db, const std::string& facebookId);

// First and last name, or the username when both are empty.
std::string fullName(const Member& member);
// "member", "agent" or "manager" by member type.
std::string userType(int memberType);

nlohmann::json memberRecord(const Member& member, const Context& ctx);
// The wallet figures after a change, as answers carry them.
nlohmann::json walletRecord(const Member& member);

}  // namespace sim::backend
