#pragma once
// The extended design path as this server calls it, in one place: whether
// the build has it, and the call.
#include "library/extended_design.h"

namespace firdesign_web {

// False when the library of this build lacks the extended path.
bool extendedPathAvailable();

// designExtended when available; else a Design whose status is
// InvalidRequest and whose message says the path is missing.
filterdesign::Design extendedDesign(const filterdesign::FilterSpec& spec, const filterdesign::DesignOptions& options);

}  // namespace firdesign_web
