// One endpoint call: its parameters, the language its messages use, the signed-in member, and
// the answer shapes. A handler refuses by throwing Refusal; the router turns it into a "fail"
// answer, and any open Transaction rolls back on the way out.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include "sim/backend/context.h"
#include "sim/backend/member.h"
#include "sim/backend/texts.h"
#include "sim/http/form.h"

namespace sim::backend {

using nlohmann::json;

struct Refusal {
    Text text;
    std::string detail;
};

[[noreturn]] void refuse(Text text, std::string detail = {});

class Call {
public:
    Call(Context& context, http::Form form) : ctx(context), m_form(std::move(form)) {}

    Context& ctx;
    Lang lang = Lang::En;

    bool has(const char* name) const;
    // A parameter that must be present (it may be empty).
    const std::string& text(const char* name) const;
    std::string textOr(const char* name, const std::string& fallback) const;
    // A required whole number.
    int64_t integer(const char* name) const;
    // An optional number; absent or empty gives nullopt, anything unreadable is refused.
    std::optional<double> number(const char* name) const;

    // The member's position from "lat" and "long": both, or none when either is missing.
    struct Position {
        double lat;
        double lng;
    };
    std::optional<Position> position() const;

    const Member& member() const { return *m_member; }
    void setMember(Member member);

    json success(Text message, json resultValues) const;

private:
    http::Form m_form;
    std::optional<Member> m_member;
};

json failAnswer(const std::string& message);

}  // namespace sim::backend
