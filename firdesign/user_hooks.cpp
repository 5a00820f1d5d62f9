/*
 * Supplies the desired value and the weight of a grid point through two adapters. Each recovers
 * the design from its context pointer, checks the dialogue's answer and calls either the user hook
 * or the built-in function. Both hooks are handed the same three state items in design.hooks.
 */
#include "firdesign/user_hooks.h"

#include "firdesign/fir_design.h"
#include "io/format.h"
#include "io/units.h"

namespace filterdesign::detail {

namespace {

float dialogueDesired(void* context, float frequency, std::int32_t band) {
  FirDesign& design = *static_cast<FirDesign*>(context);
  DesignSpec& request = design.request;
  // The hook does not return, so the built-in call below is reached only when the answer was not
  // yes.
  if (isYes(request.userAmplitude)) {
    userAmplitudeHook(frequency, request.desiredValues, request.WT, band, request.samplingFrequency,
                      design.hooks.hookStateA, design.hooks.hookStateB, design.hooks.hookFirstCall);
  }
  return desiredResponse(frequency, request.desiredValues, request.WT, band, request.filterType,
                         request.samplingFrequency);
}

float dialogueWeight(void* context, float frequency, std::int32_t band) {
  FirDesign& design = *static_cast<FirDesign*>(context);
  DesignSpec& request = design.request;
  if (isYes(request.userWeighting)) {
    userWeightHook(frequency, request.desiredValues, request.WT, band, request.samplingFrequency,
                   design.hooks.hookStateA, design.hooks.hookStateB, design.hooks.hookFirstCall);
  }
  return weightFunction(frequency, request.desiredValues, request.WT, band, request.filterType,
                        request.samplingFrequency);
}

}  // namespace

// The parameters are unnamed because none is read, and no float is returned because stopProgram
// does not come back.
float userAmplitudeHook(float, float*, float*, std::int32_t, double, double&, std::int32_t&, bool&) {
  writeListDirected(consoleUnitNumber, {"NO USER DEFINED AMPLITUDE RESPONSE IS AVAILABLE"});
  stopProgram();
}

float userWeightHook(float, float*, float*, std::int32_t, double, double&, std::int32_t&, bool&) {
  writeListDirected(consoleUnitNumber, {"NO USER DEFINED WEIGHTING FUNCTION IS AVAILABLE"});
  stopProgram();
}

// Passes on the address of design, not a copy, so design must outlive the returned functions, and
// a later change to its request shows in them.
PointFunctions dialoguePointFunctions(FirDesign& design) { return {dialogueDesired, dialogueWeight, &design}; }

}  // namespace filterdesign::detail
