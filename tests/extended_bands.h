#pragma once
// A constant band of the extended engine's problem, for the tests that set
// one up directly.
#include "extended/band_response.h"

namespace filterdesign::detail::extended {

inline BandResponse constantBand(long double lower, long double upper, long double desired, long double weight) {
  BandResponse band;
  band.lower = lower;
  band.upper = upper;
  band.desiredLower = band.desiredUpper = desired;
  band.weight = weight;
  return band;
}

}  // namespace filterdesign::detail::extended
