// Card rules. Prefix ranges and lengths follow the card schemes' published ranges.
#include "sim/gateway/card_check.h"
#include <algorithm>
#include <cctype>
#include "sim/gateway/test_cards.h"
#include "sim/util/secrets.h"

namespace sim::gateway {
namespace {

// Validates card details, gathering problems across all the fields instead of stopping at the
// first. checkCard() strips the input, finds the scheme by the number's prefix, then tests number,
// expiry and security code; the card and the fraud flag are filled in only when no problem was
// found. A Scheme row pairs one prefix range with the allowed number lengths, so a brand with
// several ranges has several rows.
struct Scheme {
    const char* brand;
    int low;  // prefix range, as numbers of prefixDigits digits
    int high;
    int prefixDigits;
    int minLength;
    int maxLength;
};

constexpr Scheme kSchemes[] = {
    {"American Express", 34, 34, 2, 15, 15},
    {"American Express", 37, 37, 2, 15, 15},
    {"Visa", 4, 4, 1, 13, 19},
    {"MasterCard", 51, 55, 2, 16, 16},
    {"MasterCard", 2221, 2720, 4, 16, 16},
    {"JCB", 3528, 3589, 4, 16, 19},
    {"Diners Club", 300, 305, 3, 14, 19},
    {"Diners Club", 36, 36, 2, 14, 19},
    {"Diners Club", 38, 39, 2, 14, 19},
    {"Discover", 6011, 6011, 4, 16, 19},
    {"Discover", 644, 649, 3, 16, 19},
    {"Discover", 65, 65, 2, 16, 19},
    {"UnionPay", 62, 62, 2, 16, 19},
};

// Expects digits only, since std::stoi throws on text that does not start with a number. "2221..."
// read as four digits falls in 2221 to 2720 and gives MasterCard.
const Scheme* schemeOf(const std::string& digits) {
    for (const Scheme& s : kSchemes) {
        // A number shorter than the prefix would otherwise be compared as a smaller value, such as
        // "62" against a four-digit range.
        if (static_cast<int>(digits.size()) < s.prefixDigits) continue;
        const int prefix = std::stoi(digits.substr(0, s.prefixDigits));
        if (prefix >= s.low && prefix <= s.high) return &s;
    }
    return nullptr;
}

bool allDigits(const std::string& text) {
    // Empty text counts as not digits, which keeps it away from std::stoi.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

std::string withoutSeparators(const std::string& number) {
    std::string out;
    for (char c : number) {
        if (c != ' ' && c != '-') out += c;
    }
    return out;
}

}  // namespace

// Luhn check from the right, doubling every second digit. For "59", 9 stays and 5 becomes 10, less
// 9 is 1; the sum 10 passes. The input must be digits.
bool passesLuhn(const std::string& digits) {
    int sum = 0;
    bool doubled = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int d = *it - '0';
        if (doubled && (d *= 2) > 9) d -= 9;
        sum += d;
        doubled = !doubled;
    }
    return !digits.empty() && sum % 10 == 0;
}

std::string brandOf(const std::string& digits) {
    const Scheme* s = allDigits(digits) ? schemeOf(digits) : nullptr;
    return s ? s->brand : "";
}

// Two parts give "a and b"; three give "a, b, and c".
std::string joinSentence(const std::vector<std::string>& parts) {
    if (parts.size() <= 2) {
        return parts.empty() ? std::string() : parts.size() == 1 ? parts[0] : parts[0] + " and " + parts[1];
    }
    std::string out;
    for (size_t i = 0; i + 1 < parts.size(); ++i) out += parts[i] + ", ";
    return out + "and " + parts.back();
}

CardCheck checkCard(const CardInput& input, int nowYear, int nowMonth) {
    CardCheck result;
    auto& problems = result.problems;
    const std::string name = trimmed(input.name);
    if (name.empty()) problems.push_back("name can't be blank");

    const std::string number = withoutSeparators(input.number);
    // The scheme is also null for blank or non-digit numbers, so those report an unsupported brand
    // besides their own problem.
    const Scheme* scheme = allDigits(number) ? schemeOf(number) : nullptr;
    if (number.empty()) {
        problems.push_back("number can't be blank");
    } else if (!allDigits(number) || !passesLuhn(number) ||
               (scheme && (static_cast<int>(number.size()) < scheme->minLength ||
                           static_cast<int>(number.size()) > scheme->maxLength))) {
        problems.push_back("number is invalid");
    }
    if (!scheme) problems.push_back("brand not supported (unknown)");

    const std::string monthText = trimmed(input.expirationMonth);
    const std::string yearText = trimmed(input.expirationYear);
    int month = 0;
    int year = 0;
    if (monthText.empty()) {
        // The digit and length tests run before std::stoi, so it cannot throw or overflow; month
        // is assigned inside the condition.
        problems.push_back("expiration month can't be blank");
    } else if (!allDigits(monthText) || monthText.size() > 2 || (month = std::stoi(monthText)) < 1 ||
               month > 12) {
        problems.push_back("expiration month is not between 1 and 12");
        // Zero marks the month as unusable, so the date comparison below is skipped and one
        // mistake is not reported twice.
        month = 0;
    }
    if (yearText.empty()) {
        problems.push_back("expiration year can't be blank");
    } else if (!allDigits(yearText) || (yearText.size() != 2 && yearText.size() != 4)) {
        problems.push_back("expiration year is invalid");
    } else {
        // Two digits mean this century: "27" becomes 2027.
        year = std::stoi(yearText) + (yearText.size() == 2 ? 2000 : 0);
    }
    if (month && year) {
        // A card is good through its expiry month: in June 2025, 06/2025 passes and 05/2025 is
        // past. The far limit is inclusive, so 2045 passes and 2046 does not.
        if (year < nowYear || (year == nowYear && month < nowMonth)) {
            problems.push_back("expiration date cannot be in the past");
        } else if (year > nowYear + 20) {
            problems.push_back("expiration date is invalid");
        }
    }

    const std::string code = trimmed(input.securityCode);
    // An unknown scheme is held to three digits.
    const size_t codeLength = scheme && std::string(scheme->brand) == "American Express" ? 4 : 3;
    if (code.empty()) {
        problems.push_back("security code can't be blank");
    } else if (!allDigits(code) || code.size() != codeLength) {
        problems.push_back("security code is invalid");
    }
    // Beyond this line scheme is not null, because a null one has already added a problem, and the
    // number has a length its scheme allows.
    if (!problems.empty()) return result;

    Card& card = result.card;
    card.brand = scheme->brand;
    card.lastDigits = number.substr(number.size() - 4);
    card.name = name;
    card.expirationMonth = month;
    card.expirationYear = year;
    // Only the number without separators goes in, so spacing, name and expiry make no difference
    // to the fingerprint.
    card.fingerprint = sim::digest("card:" + number).substr(0, 43);
    card.chargeFailure = chargeFailureOf(number);
    // Fraud is reported beside a filled card, not as a problem, so callers must look at it
    // separately.
    result.fraud = refusedAsFraud(number);
    return result;
}

}  // namespace sim::gateway
