/*
 * Supplies the desired value and weight at a frequency within a band, chosen by filterType. The
 * two adapters recover the DesignSpec from the untyped context and forward its fields, so
 * buildBandGrid can call them through PointFunctions like a caller's own functions.
 */
#include "remez/response_functions.h"

#include "io/narrowing.h"

namespace filterdesign::detail {

// Products and quotients are formed in extended precision and rounded once,
// to 32 bits, on return.

float desiredResponse(float frequency, const float* desiredValues, const float*, std::int32_t band,
                      std::int32_t filterType, double samplingFrequency) {
  if (filterType == 2) {
    return round32(static_cast<long double>(desiredValues[band]) * frequency * samplingFrequency);
  }
  return desiredValues[band];
}

float weightFunction(float frequency, const float*, const float* WT, std::int32_t band, std::int32_t filterType,
                     double samplingFrequency) {
  if (filterType == 1) return WT[band];
  if (filterType == 2) {
    // Above slopeFloor the weight falls as the desired value rises, so the error is weighed
    // relative to the slope: with desired value 1, WT 10, sampling 8 and frequency 0.25, desired
    // is 2 and weight 5.
    if (frequency > slopeFloor) {
      return round32(static_cast<long double>(WT[band]) / (static_cast<long double>(frequency) * samplingFrequency));
    }
    // From slopeFloor down the weight stays constant, since frequency no longer divides.
    return round32(static_cast<long double>(WT[band]) / (static_cast<long double>(samplingFrequency) * slopeFloor));
  }
  return -WT[band];
}

namespace {

float builtInDesired(void* context, float frequency, std::int32_t band) {
  const DesignSpec& request = *static_cast<const DesignSpec*>(context);
  return desiredResponse(frequency, request.desiredValues, request.WT, band, request.filterType,
                         request.samplingFrequency);
}

float builtInWeight(void* context, float frequency, std::int32_t band) {
  const DesignSpec& request = *static_cast<const DesignSpec*>(context);
  return weightFunction(frequency, request.desiredValues, request.WT, band, request.filterType,
                        request.samplingFrequency);
}

}  // namespace

// Holds a pointer to the request, which must outlive the result; the final true makes
// evaluatePoint skip its fault tests, leaving setUpProblem's closing test to catch one.
PointFunctions builtInPointFunctions(const DesignSpec& request) {
  // The context is only read.
  return {builtInDesired, builtInWeight, const_cast<DesignSpec*>(&request), true};
}

}  // namespace filterdesign::detail
