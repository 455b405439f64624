// Seeded mutations of answers recorded from the simulated world, for the fuzz tests of the app's
// answer handlers: values of another type, keys dropped or added, extreme numbers and texts,
// lists for records, deep nesting, and bodies that are no longer JSON at all.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app::fuzz {

using json = nlohmann::json;

// A recorded answer: tests/app/answers/<name>.json.
json recorded(const std::string& name);

class AnswerMutator {
public:
    explicit AnswerMutator(uint32_t seed) : m_rng(seed) {}

    // The recorded value with one to three changes of its tree; still a JSON value.
    json mutateTree(const json& value);
    // A body made from the recorded value: mostly a changed tree, now and then text that is
    // cut, holds invalid UTF-8 or a repeated key, or is not the expected kind of value at all.
    std::string mutateText(const json& value);

    // Mostly the recorded status of the answer, now and then an error status of a server or
    // of a proxy in between.
    int status(int recorded);
    // A value of a random type, extreme ones preferred.
    json anyValue(const json& near);
    size_t below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(m_rng); }

private:
    bool chance(int percent) { return static_cast<int>(below(100)) < percent; }
    void changeOnce(json& root);
    json extremeNumber();
    std::string extremeText();
    std::string duplicateKey(const json& root);

    std::mt19937 m_rng;
};

}  // namespace app::fuzz
