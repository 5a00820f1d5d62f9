#include "pulse/pulse_taps.h"

#include "io/narrowing.h"

#include "pulse/pulse_shapes.h"

long double tapTime(const PulseProgram& program, const PulseDesign& design, std::int32_t i) {
  return storeAtWidth(program.width, static_cast<long double>(i) / design.M);
}

long double windowedTap(const PulseProgram& program, const PulseDesign& design, std::int32_t i) {
  const long double tau = tapTime(program, design, i);
  const long double w = hammingWindow(program.shape, i, design.tapCount);
  if (program.shape == PulseShape::RootRaisedCosine) {
    // sqrt(T) cancels the 1/sqrt(T) of the unit-energy pulse.
    const long double pulse = rootRaisedCosine(round64(tau), design.ALPHA, design.rootSymbolPeriod);
    return storeAtWidth(program.width, pulse * (w * design.rootSymbolPeriod));
  }
  float tau32 = round32(tau);
  float alpha = design.ALPHA;
  const long double pulse = raisedCosinePulse(tau32, alpha);
  return storeAtWidth(program.width, pulse * w);
}
