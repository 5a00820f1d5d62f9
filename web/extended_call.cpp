#include "web/extended_call.h"

namespace firdesign_web {

bool extendedPathAvailable() { return false; }

filterdesign::Design extendedDesign(const filterdesign::FilterSpec&, const filterdesign::DesignOptions&) {
  filterdesign::Design design;
  design.status = filterdesign::DesignStatus::InvalidRequest;
  design.message = "the extended path is not in this build: design with exact: true";
  return design;
}

}  // namespace firdesign_web
