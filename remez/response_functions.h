#pragma once
// The desired value and the weight at one grid point, built in from the
// per-band values of the dialogue, and the two hooks that stand in for a
// user-defined amplitude response and weighting function. Arrays are indexed
// by band from 1. Every result is a 32-bit real.
#include <cstdint>

#include "io/precision.h"

// Below this normalized frequency the differentiator weight is held at its
// value for slopeFloor x samplingFrequency (a 32-bit constant).
inline constexpr float slopeFloor = 1.0E-5f;

// Type 2: slope x frequency in Hz; any other type: the band's value.
float desiredResponse(const float& frequency, const float* desiredValues, const float* WT,
                      const std::int32_t& band, const std::int32_t& filterType,
                      const double& samplingFrequency);

// Type 1: WT; type 2: WT / f in Hz, floored; type 3: -WT.
float weightFunction(const float& frequency, const float* desiredValues, const float* WT,
                     const std::int32_t& band, const std::int32_t& filterType,
                     const double& samplingFrequency);

// No user-defined functions exist in this system: each hook writes its notice
// to the console and makes the plain stop.
[[noreturn]] float userAmplitudeHook(float& frequency, float* desiredValues, float* WT, std::int32_t& band,
                                     double& samplingFrequency, double& hookStateA, std::int32_t& hookStateB,
                                     bool& hookFirstCall);
[[noreturn]] float userWeightHook(float& frequency, float* desiredValues, float* WT, std::int32_t& band,
                                  double& samplingFrequency, double& hookStateA, std::int32_t& hookStateB,
                                  bool& hookFirstCall);
