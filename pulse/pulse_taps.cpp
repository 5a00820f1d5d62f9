/*
 * Turns a tap index into a time in symbol periods, samples the program's pulse there, applies the
 * window and stores the product. computeTaps drives this over the whole span and writes each
 * record as it goes; it needs the span already formed and the list unit open.
 */
#include "pulse/pulse_taps.h"

#include "io/format.h"
#include "io/narrowing.h"
#include "pulse/pulse_shapes.h"
#include "pulse/pulse_values.h"

namespace filterdesign::detail {

long double tapTime(const PulseProgram& program, const PulseDesign& design, std::int32_t i) {
  // The cast avoids integer division: i = 3 with M = 8 gives 0.375. M must not be 0.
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
  // The pulse takes t/T as a 32-bit real.
  const long double pulse = raisedCosinePulse(round32(tau), design.ALPHA);
  return storeAtWidth(program.width, pulse * w);
}

void computeTaps(const PulseProgram& program, const PulseDesign& design, TapArray& g) {
  for (std::int32_t i = -design.halfSpan; i <= design.halfSpan; ++i) {
    // The index stays inside the array because accepted answers keep halfSpan at 512 or less; L =
    // 0 leaves the single tap at i = 0.
    g.at(i) = round64(windowedTap(program, design, i));
    writeListDirected(program.listUnit,
                      {valueAtWidth(program.width, tapTime(program, design, i)), valueAtWidth(program.width, g.at(i))});
  }
}

}  // namespace filterdesign::detail
