#include "pulse/pulse_design.h"

#include <cmath>

void formSymbolPeriod(const PulseProgram& program, PulseDesign& design) {
  design.symbolPeriod = storeAtWidth(program.width, 1.0L / design.FS);
  design.rootSymbolPeriod = std::sqrt(design.symbolPeriod);
}

void formSpan(PulseDesign& design) {
  design.halfSpan = design.M * design.L;
  design.tapCount = 2 * design.halfSpan + 1;
}
