// `dict` over the phrase table, indexed once on first use.
#include "lib_language.h"

#include <string_view>
#include <unordered_map>

#include "class/myapp.h"
#include "engine/console.h"
#include "lib_console.h"
#include "lib_language_phrases.h"

namespace app {
namespace {

const std::unordered_map<std::string_view, const Phrase*>& phraseIndex() {
    static const auto index = [] {
        std::unordered_map<std::string_view, const Phrase*> map;
        for (const Phrase& row : phraseTable()) map.try_emplace(row.phase, &row);  // first row wins
        return map;
    }();
    return index;
}

}  // namespace

std::string dict(const std::string& key) {
    if (key.empty()) return {};  // e.g. a member record without `user_type`
    const auto& index = phraseIndex();
    if (auto it = index.find(key); it != index.end()) {
        if (myapp.lang == "en") return it->second->en;
        if (myapp.lang == "th") return it->second->th;
    }
    console().print("Lang = " + key);
    return key;
}

}  // namespace app
