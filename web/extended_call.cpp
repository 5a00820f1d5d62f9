#include "web/extended_call.h"

namespace firdesign_web {

bool extendedPathAvailable() { return true; }

filterdesign::Design extendedDesign(const filterdesign::FilterSpec& filterSpec,
                                    const filterdesign::DesignOptions& options) {
  return filterdesign::designExtended(filterSpec, options);
}

}  // namespace firdesign_web
