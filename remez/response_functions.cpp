#include "remez/response_functions.h"

#include "io/format.h"
#include "io/narrowing.h"
#include "io/units.h"

// Products and quotients are formed in extended precision and rounded once,
// to 32 bits, on return.

float desiredResponse(const float& frequency, const float* desiredValues, const float*,
                      const std::int32_t& band, const std::int32_t& filterType,
                      const double& samplingFrequency) {
  if (filterType == 2) {
    return round32(static_cast<long double>(desiredValues[band]) * frequency * samplingFrequency);
  }
  return desiredValues[band];
}

float weightFunction(const float& frequency, const float*, const float* WT, const std::int32_t& band,
                     const std::int32_t& filterType, const double& samplingFrequency) {
  if (filterType == 1) return WT[band];
  if (filterType == 2) {
    if (frequency > slopeFloor) {
      return round32(static_cast<long double>(WT[band]) / (static_cast<long double>(frequency) * samplingFrequency));
    }
    return round32(static_cast<long double>(WT[band]) / (static_cast<long double>(samplingFrequency) * slopeFloor));
  }
  return -WT[band];
}

float userAmplitudeHook(float&, float*, float*, std::int32_t&, double&, double&, std::int32_t&, bool&) {
  writeListDirected(consoleUnitNumber, {"NO USER DEFINED AMPLITUDE RESPONSE IS AVAILABLE"});
  stopProgram();
}

float userWeightHook(float&, float*, float*, std::int32_t&, double&, double&, std::int32_t&, bool&) {
  writeListDirected(consoleUnitNumber, {"NO USER DEFINED WEIGHTING FUNCTION IS AVAILABLE"});
  stopProgram();
}
