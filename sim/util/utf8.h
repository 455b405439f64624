// Whether outside text is well-formed UTF-8, checked where it enters the world so that nothing
// stored can later fail to be written out as JSON.
#pragma once
#include <string_view>

namespace sim {

// Shortest forms only, no surrogates, nothing above U+10FFFF, no sequence cut short.
bool isUtf8(std::string_view text);

}  // namespace sim
