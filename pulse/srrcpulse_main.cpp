// Square-root raised-cosine pulse-shaping filter: taps, subfilters, response.
#include "io/units.h"
#include "pulse/pulse_generator.h"

int main(int argc, char** argv) {
  startRuntime(argc, argv);
  runPulseGenerator(rootRaisedCosineProgram);
  endProgram();
}
