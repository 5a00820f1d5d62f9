#include "firdesign/run_fir_design.h"
#include "io/units.h"

int main(int argc, char** argv) {
  startRuntime(argc, argv);
  runFirDesign();
}
