#include "remez/fault_flags.h"

namespace filterdesign::detail {

bool faultRaised() { return std::fetestexcept(faultFlags) != 0; }

// The default environment masks every exception, x87 and SSE alike.
MaskedRegion::MaskedRegion() {
  std::fegetenv(&saved_);
  std::fesetenv(FE_DFL_ENV);
}

MaskedRegion::~MaskedRegion() { std::fesetenv(&saved_); }

}  // namespace filterdesign::detail
