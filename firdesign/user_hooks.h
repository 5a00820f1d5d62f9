#pragma once
// The two hooks that stand in for a user-defined amplitude response and
// weighting function, and the point functions of a firdesign run: a hook
// where the dialogue's question was answered Y or y, the built-in function
// otherwise.
#include <cstdint>

#include "remez/response_functions.h"

namespace filterdesign::detail {

// Caller state handed to the user-defined hooks; never read by the caller.
struct HookState {
  double hookStateA = 0.0;
  std::int32_t hookStateB = 0;
  bool hookFirstCall = true;
};

// A hook gets the point's 32-bit frequency and band and the sampling
// frequency, the per-band arrays, and the three state items, which keep
// whatever it leaves in them for its next call. No user-defined functions
// exist in this system: each hook writes its notice to the console and
// makes the plain stop.
[[noreturn]] float userAmplitudeHook(float frequency, float* desiredValues, float* WT, std::int32_t band,
                                     double samplingFrequency, double& hookStateA, std::int32_t& hookStateB,
                                     bool& hookFirstCall);
[[noreturn]] float userWeightHook(float frequency, float* desiredValues, float* WT, std::int32_t band,
                                  double samplingFrequency, double& hookStateA, std::int32_t& hookStateB,
                                  bool& hookFirstCall);

struct FirDesign;

// The desired value and weight at each grid point as the dialogue chose
// them, over design.request and design.hooks.
PointFunctions dialoguePointFunctions(FirDesign& design);

}  // namespace filterdesign::detail
