/*
 * Hands a design request straight to the library's extended path, which is reported as available.
 */
#include "web/extended_call.h"

namespace firdesign_web {

bool extendedPathAvailable() { return true; }

filterdesign::Design extendedDesign(const filterdesign::FilterSpec& spec, const filterdesign::DesignOptions& options) {
  return filterdesign::designExtended(spec, options);
}

}  // namespace firdesign_web
