#pragma once

namespace filterdesign::detail {
// The top-level sequence of firdesign, from start-up to the last file.
// Does not return: the run ends with the plain stop, a normal end or a
// fatal report.
[[noreturn]] void runFirDesign();

}  // namespace filterdesign::detail
