// Random texts: their length, their characters, and how evenly they fall.
#include <gtest/gtest.h>

#include <map>
#include "sim/util/random_text.h"

namespace {

TEST(RandomText, HasTheCountAskedForAndOnlyCharactersOfItsAlphabet) {
    for (size_t count : {0u, 1u, 38u, 1000u}) {
        const std::string text = sim::randomText(count, sim::kLowerAlnum);
        EXPECT_EQ(text.size(), count);
        EXPECT_EQ(text.find_first_not_of(sim::kLowerAlnum), std::string::npos) << text;
    }
    EXPECT_NE(sim::randomText(40, sim::kAlnum), sim::randomText(40, sim::kAlnum));
}

TEST(RandomText, EveryCharacterOfAnAlphabetThatDoesNotDivide256IsAsLikely) {
    // 256 bytes map to 3 characters unevenly unless the bytes over 255 - 255 % 3 are drawn again:
    // 'a' would then come 86 times in 256 against 85 for the others, 0.0026 more often.
    constexpr size_t kCount = 3000000;
    std::map<char, size_t> seen;
    for (char c : sim::randomText(kCount, "abc")) ++seen[c];
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [c, n] : seen)
        EXPECT_NEAR(double(n) / kCount, 1.0 / 3, 0.0012) << c;  // 4 standard deviations
}

}  // namespace
