// The phrase dictionary: `dict` gives the English or Thai text of a phrase key by the
// app's language `myapp.lang`.
#pragma once
#include <string>

namespace app {

// "en": the English text; "th": the Thai text. A key with no row (or any other language) writes
// "Lang = " and the key to the console and returns the key itself; the empty key returns "".
std::string dict(const std::string& key);

}  // namespace app
