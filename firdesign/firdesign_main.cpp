/*
 * Program entry: a request for help or version text is answered and its status returned without
 * starting the runtime; otherwise the command line goes to the runtime and the whole design run
 * follows.
 */
#include "firdesign/run_fir_design.h"
#include "io/information_request.h"
#include "io/units.h"

using namespace filterdesign::detail;

namespace {

constexpr const char* usage =
    "Usage: firdesign [NAME]...\n"
    "       firdesign --help | --version\n"
    "\n"
    "Designs an optimal linear-phase FIR filter by the Remez exchange algorithm:\n"
    "a multiple passband/stopband filter, a differentiator or a Hilbert\n"
    "transformer of 3 to 400 taps with 1 to 10 bands. The questions are asked on\n"
    "standard output and answered on standard input, one answer a line, so a\n"
    "design can be scripted:  firdesign < lowpass.txt\n"
    "\n"
    "Writes a design listing, a coefficient file with every tap and, on request,\n"
    "a file of (frequency, response) pairs, each created new in the current\n"
    "folder under the name answered.\n"
    "\n"
    "Each NAME is used, in order, for a file name answered with a blank line.\n"
    "A file named --help or --version is given as ./--help or ./--version.\n"
    "\n"
    "See firdesign(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (isInformationRequest(argc, argv)) return answerInformationRequest(argv[1], "firdesign", usage);
  // Must come before the run, since the names on the command line stand in for file names answered
  // with a blank line.
  startRuntime(argc, argv);
  // When this returns, main ends without a return statement, which gives exit status 0.
  runFirDesign();
}
