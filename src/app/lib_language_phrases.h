// The phrase table as data: one row per key, English and Thai (UTF-8). Read through `dict`.
#pragma once
#include <span>

namespace app {

struct Phrase {
    const char* phase;  // the key (named as the phrase table names its key column)
    const char* en;
    const char* th;
};

// In order; when two rows share a key the first one wins.
std::span<const Phrase> phraseTable();

}  // namespace app
