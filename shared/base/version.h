#pragma once
// The suite's version, set by the build.
#include <string>

namespace trv {

// The running program's version "major.minor.revision".
[[nodiscard]] std::string App_Version();

} // namespace trv
