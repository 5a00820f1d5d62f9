#pragma once
// The desired value and the weight at one grid point, built in from the
// per-band values of the dialogue, and the interface through which a caller
// supplies its own instead. Arrays are indexed by band from 1. Every result
// is a 32-bit real.
#include <cstdint>

#include "io/precision.h"
#include "remez/design_spec.h"

namespace filterdesign::detail {

// Below this normalized frequency the differentiator weight is held at its
// value for slopeFloor x samplingFrequency (a 32-bit constant).
inline constexpr float slopeFloor = 1.0E-5f;

// Type 2: slope x frequency in Hz; any other type: the band's value.
float desiredResponse(float frequency, const float* desiredValues, const float* WT, std::int32_t band,
                      std::int32_t filterType, double samplingFrequency);

// Type 1: WT; type 2: WT / f in Hz, floored; type 3: -WT.
float weightFunction(float frequency, const float* desiredValues, const float* WT, std::int32_t band,
                     std::int32_t filterType, double samplingFrequency);

// Where the set-up takes the desired value and the weight of each grid
// point from: the built-in functions above over the request's per-band
// values, or a caller's own (the program's user-defined hooks). Each gets
// the point's 32-bit normalized frequency and its band number (from 1) and
// returns a 32-bit real; the desired value is asked for first.
struct PointFunctions {
  float (*desired)(void* context, float frequency, std::int32_t band);
  float (*weight)(void* context, float frequency, std::int32_t band);
  void* context;
  // The functions only compute (the built-in ones): called after a fault
  // they do nothing but compute on, and the set-up, which ends as
  // BrokeDownInRounding after any fault, tests the flags once instead of
  // before each call. A caller's own may do more (a hook that stops the
  // program) and is never called after a fault.
  bool mayRunAfterFault = false;
};

// desiredResponse and weightFunction over `request`, which must outlive the
// result.
PointFunctions builtInPointFunctions(const DesignSpec& request);

}  // namespace filterdesign::detail
