#include "remez/fault_flags.h"

bool faultRaised() { return std::fetestexcept(faultFlags) != 0; }

// feholdexcept saves the whole environment, clears the flags and masks
// every exception, x87 and SSE alike.
MaskedRegion::MaskedRegion() { std::feholdexcept(&saved_); }

MaskedRegion::~MaskedRegion() { std::fesetenv(&saved_); }
