// The gateway's card rules: which details it accepts and how it words each refusal.
#include "sim/gateway/card_check.h"
#include <gtest/gtest.h>

using namespace sim::gateway;

namespace {
// Passes card details to checkCard with the current month fixed at June 2025, so the expiry
// results don't change with the real date. The returned CardCheck holds a list of problems, empty
// for an accepted card, next to the card's derived data such as brand, last digits and
// fingerprint. joinSentence turns the problems into the message, so the refusal tests cover both
// the rules and their wording.
constexpr int kYear = 2025;
constexpr int kMonth = 6;
}  // namespace

TEST(CardCheck, AcceptsThePublishedTestCardsOfEveryBrand) {
    struct Case {
        const char* number;
        const char* brand;
        const char* code;
    };
    // Numbers may contain spaces or hyphens and run from 14 to 19 digits here; the American
    // Express row is the one with a four-digit code.
    const Case cases[] = {
        {"4242424242424242", "Visa", "123"},
        {"4111 1111 1111 1111", "Visa", "123"},
        {"5555555555554444", "MasterCard", "123"},
        {"5454-5454-5454-5454", "MasterCard", "123"},
        {"3530111333300000", "JCB", "123"},
        {"3566111111111113", "JCB", "123"},
        {"378282246310005", "American Express", "1234"},
        {"6447032400000000001", "Discover", "123"},
        {"36021042000004", "Diners Club", "123"},
        {"6250947000000006", "UnionPay", "123"},
    };
    for (const Case& c : cases) {
        const CardCheck check = checkCard({"Somchai Prasert", c.number, "12", "2030", c.code}, kYear, kMonth);
        EXPECT_TRUE(check.problems.empty()) << c.number << ": " << joinSentence(check.problems);
        EXPECT_EQ(check.card.brand, c.brand) << c.number;
        EXPECT_EQ(check.card.chargeFailure, "") << c.number;
    }
}

TEST(CardCheck, KeepsOnlyTheLastDigitsAndASteadyFingerprint) {
    const CardCheck a = checkCard({"A", "4242424242424242", "1", "30", "123"}, kYear, kMonth);
    // Same number and expiry as the card above, written differently, with another name and
    // security code. Equal fingerprints therefore mean that neither the formatting, the name nor
    // the code counts.
    const CardCheck b = checkCard({"B", "4242 4242 4242 4242", "01", "2030", "999"}, kYear, kMonth);
    EXPECT_EQ(a.card.lastDigits, "4242");
    EXPECT_EQ(a.card.expirationYear, 2030);
    EXPECT_EQ(a.card.expirationMonth, 1);
    EXPECT_EQ(a.card.fingerprint, b.card.fingerprint);
    EXPECT_EQ(a.card.fingerprint.find("4242424242424242"), std::string::npos);
}

TEST(CardCheck, RefusesEachBadDetailWithTheGatewaysWording) {
    struct Case {
        CardInput input;
        const char* message;
    };
    // An empty number gives two problems because no brand can be told from it. 424242424242 has a
    // Luhn sum of 60, so only its length is wrong. 9999999999999995 sums to 140 and passes as a
    // number, which leaves the brand as its one problem.
    const Case cases[] = {
        {{"", "4242424242424242", "12", "2030", "123"}, "name can't be blank"},
        {{"A", "", "12", "2030", "123"}, "number can't be blank and brand not supported (unknown)"},
        {{"A", "4242424242424241", "12", "2030", "123"}, "number is invalid"},  // Luhn
        {{"A", "424242424242", "12", "2030", "123"}, "number is invalid"},      // too short
        {{"A", "9999999999999995", "12", "2030", "123"}, "brand not supported (unknown)"},
        {{"A", "4242424242424242", "13", "2030", "123"}, "expiration month is not between 1 and 12"},
        {{"A", "4242424242424242", "", "2030", "123"}, "expiration month can't be blank"},
        {{"A", "4242424242424242", "12", "20x0", "123"}, "expiration year is invalid"},
        {{"A", "4242424242424242", "5", "2025", "123"}, "expiration date cannot be in the past"},
        {{"A", "4242424242424242", "12", "2060", "123"}, "expiration date is invalid"},
        {{"A", "4242424242424242", "12", "2030", ""}, "security code can't be blank"},
        {{"A", "4242424242424242", "12", "2030", "12a"}, "security code is invalid"},
        {{"A", "378282246310005", "12", "2030", "123"}, "security code is invalid"},  // Amex needs four
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joinSentence(checkCard(c.input, kYear, kMonth).problems), c.message) << c.input.number;
    }
}

TEST(CardCheck, TheCurrentMonthIsStillValid) {
    // A card is good through the whole of its expiry month: with June 2025 as the current month,
    // 6/2025 passes and 5/25 does not.
    EXPECT_TRUE(checkCard({"A", "4242424242424242", "6", "2025", "123"}, kYear, kMonth).problems.empty());
    EXPECT_FALSE(checkCard({"A", "4242424242424242", "5", "25", "123"}, kYear, kMonth).problems.empty());
}

TEST(CardCheck, SeveralProblemsJoinIntoOneSentence) {
    // Checking goes on after the first problem, so all six are listed, in field order. A month of
    // "0" counts as out of range and not as blank. With three or more problems a comma precedes
    // the "and"; the two-problem message in the test above has none.
    const CardCheck check = checkCard({"", "", "0", "", ""}, kYear, kMonth);
    EXPECT_EQ(joinSentence(check.problems),
              "name can't be blank, number can't be blank, brand not supported (unknown), "
              "expiration month is not between 1 and 12, expiration year can't be blank, "
              "and security code can't be blank");
}

TEST(CardCheck, TestCardsCarryTheirChargeOutcome) {
    EXPECT_EQ(checkCard({"A", "4111111111140011", "12", "2030", "123"}, kYear, kMonth).card.chargeFailure,
              "insufficient_fund");
    EXPECT_EQ(checkCard({"A", "5555551111180014", "12", "2030", "123"}, kYear, kMonth).card.chargeFailure,
              "payment_rejected");
    // Suspected fraud is a flag on the check itself, unlike the two failures above, which are
    // stored with the card as its chargeFailure.
    EXPECT_TRUE(checkCard({"A", "4111111111190016", "12", "2030", "123"}, kYear, kMonth).fraud);
}
