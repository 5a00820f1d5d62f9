#pragma once
// The last step of every end of a program. It is defined in a source of its
// own so that a test harness can link its own version and carry on after a
// report or a stop instead of ending the process.
#include <string_view>

#include "io/precision.h"

namespace filterdesign::detail {

// Writes `report` (empty for none) to standard error, closes every unit
// complete and ends the process with `exitCode`.
[[noreturn]] void endProcess(int exitCode, std::string_view report);

}  // namespace filterdesign::detail
