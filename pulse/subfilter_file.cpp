#include "pulse/subfilter_file.h"

#include <cstdint>

#include "io/format.h"
#include "pulse/pulse_values.h"

namespace filterdesign::detail {

// Subfilter i holds the taps i - M*L, i - M*L + M, ... up to M*L - 1: the
// phase-i component of the M-fold split, 2L taps each. The last tap, at
// t = +L symbol periods, belongs to none.
void writeSubfilterFile(const PulseProgram& program, const PulseDesign& design, const TapArray& g) {
  const int unit = program.subfilterUnit;
  writeListDirected(unit, {"/*  In g[i][j], i is subfilter index, j is coefficient index in subfilter */"});
  for (std::int32_t i = 0; i < design.M; ++i) {
    writeListDirected(unit, {" "});
    for (std::int32_t tap = i - design.halfSpan; tap <= design.halfSpan - 1; tap += design.M) {
      const std::int32_t j = (tap + design.halfSpan - i) / design.M;
      writeFormatted(unit, "('      g[',I3,'][',I3,'] = ',E15.6,';')", {i, j, valueAtWidth(program.width, g.at(tap))});
    }
  }
}

}  // namespace filterdesign::detail
