#include "pulse/pulse_response.h"

#include <cmath>
#include <cstdint>

#include "io/checked_math.h"
#include "io/format.h"
#include "io/narrowing.h"
#include "pulse/pulse_shapes.h"
#include "pulse/pulse_values.h"

namespace {

// Zero-phase response 2 * sum(g(K) cos(theta K)) + g(0) of the symmetric
// filter at f Hz. The phase 2*pi*K*f*T/M is built from a running K*f (or
// K*pi*f) that grows by one addition per K, in the order each program
// forms it.
long double zeroPhaseResponse(const PulseProgram& program, const PulseDesign& design, const TapArray& g, float f) {
  const RealWidth width = program.width;
  const long double T = design.symbolPeriod;
  const long double M = design.M;
  const bool rootShape = program.shape == PulseShape::RootRaisedCosine;
  // srrcpulse adds f; rcpulse adds p = pi * f rounded to 32 bits.
  const long double increment = rootShape ? static_cast<long double>(f) : round32(pi32 * static_cast<long double>(f));
  long double running = 0.0L;
  long double sum = 0.0L;
  for (std::int32_t k = 1; k <= design.halfSpan; ++k) {
    running += increment;
    const long double theta = rootShape ? running * T * twoPi32 / M : T * running * 2.0L / M;
    sum = storeAtWidth(width, sum + std::cos(theta) * g.at(k));
  }
  return storeAtWidth(width, 2.0L * sum + g.at(0));
}

}  // namespace

void writePulseResponse(const PulseProgram& program, const PulseDesign& design, const TapArray& g) {
  const RealWidth width = program.width;
  const long double sampleRate = static_cast<long double>(design.M) * design.FS;
  const float frequencyStep = round32(sampleRate / (design.tapCount * 10.0L));
  const long double top = round32(sampleRate) / 2.0L + program.topFrequencyExtra;
  // Formed in extended precision and truncated to a 32-bit count: a count
  // beyond the 32-bit range (a tiny step) is the invalid operation.
  const std::int32_t pointCount = truncate32((top + frequencyStep) / frequencyStep);

  float f = 0.0F;
  long double dcLevel = 0.0L;
  for (std::int32_t point = 0; point < pointCount; ++point) {
    long double magnitude = std::fabs(zeroPhaseResponse(program, design, g, f));
    if (magnitude < program.magnitudeFloor) magnitude = program.magnitudeFloor;
    const long double level = storeAtWidth(width, 20.0L * checkedLog10(magnitude));
    if (f == 0.0F) dcLevel = level;
    writeListDirected(program.responseUnit, {f, valueAtWidth(width, level - dcLevel)});
    f = round32(f + static_cast<long double>(frequencyStep));
  }
}
