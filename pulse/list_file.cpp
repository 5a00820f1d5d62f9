/*
 * Forms each windowed tap, stores it as a 64-bit value and writes its record before the next, so
 * array and list file advance together from -halfSpan to halfSpan.
 */
#include "pulse/list_file.h"

#include <cstdint>

#include "io/format.h"
#include "io/narrowing.h"
#include "pulse/pulse_taps.h"
#include "pulse/pulse_values.h"

void computeTaps(const PulseProgram& program, const PulseDesign& design, TapArray& g) {
  for (std::int32_t i = -design.halfSpan; i <= design.halfSpan; ++i) {
    g.at(i) = round64(windowedTap(program, design, i));
    writeListDirected(program.listUnit,
                      {valueAtWidth(program.width, tapTime(program, design, i)), valueAtWidth(program.width, g.at(i))});
  }
}
