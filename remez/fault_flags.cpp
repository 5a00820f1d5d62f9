#include "remez/fault_flags.h"

#include "parallel/worker_environment.h"

namespace filterdesign::detail {

static_assert(faultFlags == 0x0D, "the fault kinds are the flag bits raisedFaultKinds reads");

bool faultRaised() { return raisedFaultKinds() != 0; }

// The default environment masks every exception, x87 and SSE alike.
MaskedRegion::MaskedRegion() {
  std::fegetenv(&saved_);
  std::fesetenv(FE_DFL_ENV);
}

MaskedRegion::~MaskedRegion() { std::fesetenv(&saved_); }

}  // namespace filterdesign::detail
