// App version comparison, part by part as numbers ("1.0.300" is above "1.0.29").
#pragma once
#include <string>

namespace sim::backend {

// True when version is below minimum; a part that is not a number counts as 0.
bool versionBelow(const std::string& version, const std::string& minimum);

}  // namespace sim::backend
