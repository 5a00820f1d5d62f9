#include "pulse/pulse_response.h"

#include <cmath>
#include <cstdint>

#include "io/checked_math.h"
#include "io/format.h"
#include "io/fp_hold.h"
#include "io/narrowing.h"
#include "parallel/worker_environment.h"
#include "pulse/pulse_shapes.h"
#include "pulse/pulse_values.h"

namespace filterdesign::detail {

namespace {

// Points computed together: the frequencies, sums and marks of one batch
// live on the stack.
constexpr std::int32_t responseBatch = 2048;

// Rough cost of one cosine term of a point's sum, in the pool's units.
constexpr std::int64_t cosineTermCost = 120;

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

void writePulseResponse(const PulseProgram& program, const PulseDesign& design, const TapArray& g, WorkerPool& pool) {
  const RealWidth width = program.width;
  const long double sampleRate = static_cast<long double>(design.M) * design.FS;
  const float frequencyStep = round32(sampleRate / (design.tapCount * 10.0L));
  const long double top = round32(sampleRate) / 2.0L + program.topFrequencyExtra;
  // Formed in extended precision and truncated to a 32-bit count: a count
  // beyond the 32-bit range (a tiny step) is the invalid operation.
  const std::int32_t pointCount = truncate32((top + frequencyStep) / frequencyStep);

  // The points go in batches: the frequencies of a batch formed in order,
  // its sums on the pool's threads with the exceptions masked, then its
  // records in order.
  float batchFrequency[responseBatch];
  long double batchResponse[responseBatch];
  bool batchFaulted[responseBatch];
  auto sweep = [&](std::int32_t first, std::int32_t last) {
    for (std::int32_t i = first; i <= last; ++i) {
      batchResponse[i] = zeroPhaseResponse(program, design, g, batchFrequency[i]);
      batchFaulted[i] = takeFaultFlags();
    }
  };
  const std::int64_t pointCost = static_cast<std::int64_t>(design.halfSpan) * cosineTermCost;

  float f = 0.0F;
  long double dcLevel = 0.0L;
  for (std::int32_t point = 0; point < pointCount;) {
    const std::int32_t remaining = pointCount - point;
    const std::int32_t batchCount = remaining < responseBatch ? remaining : responseBatch;
    {
      // The same additions as the records' own below; held, so that a fault
      // among them comes from that pass, in its place.
      FloatingPointHold hold;
      float ahead = f;
      for (std::int32_t i = 0; i < batchCount; ++i) {
        batchFrequency[i] = ahead;
        ahead = round32(ahead + static_cast<long double>(frequencyStep));
      }
    }
    pool.sweep(0, batchCount - 1, pointCost, sweep);

    for (std::int32_t i = 0; i < batchCount; ++i, ++point) {
      // A point that raised a fault on the pool is summed again here, where
      // the traps are on: its fault ends the run after the records before it.
      const long double response = batchFaulted[i] ? zeroPhaseResponse(program, design, g, f) : batchResponse[i];
      long double magnitude = std::fabs(response);
      if (magnitude < program.magnitudeFloor) magnitude = program.magnitudeFloor;
      const long double level = storeAtWidth(width, 20.0L * checkedLog10(magnitude));
      if (f == 0.0F) dcLevel = level;
      writeListDirected(program.responseUnit, {f, valueAtWidth(width, level - dcLevel)});
      f = round32(f + static_cast<long double>(frequencyStep));
    }
  }
}

}  // namespace filterdesign::detail
