// Raised-cosine pulse-shaping filter: taps, subfilters, response.
#include "io/information_request.h"
#include "io/units.h"
#include "pulse/pulse_generator.h"

using namespace filterdesign::detail;

namespace {

// Adjacent literals join into one string, so each line carries its own \n. The limits quoted in it
// are plain text, tied to no constant here.
constexpr const char* usage =
    "Usage: rcpulse [NAME]...\n"
    "       rcpulse --help | --version\n"
    "\n"
    "Computes the Hamming-windowed taps of a raised-cosine pulse-shaping filter\n"
    "in 32-bit reals. Asks for three file names, then the symbol rate FS in Hz,\n"
    "the samples per baud M, the truncation limit L (the pulse spans -L to +L\n"
    "symbol periods) and the excess bandwidth factor ALPHA (0 to 1; M*L at most\n"
    "512). Answers are read from standard input, one a line:\n"
    "rcpulse < rcpulse.txt\n"
    "\n"
    "Writes the [t, g(t)] list, the taps sorted as M polyphase subfilters and the\n"
    "response in dB relative to 0 Hz; existing files are overwritten.\n"
    "\n"
    "Each NAME is used, in order, for a file name answered with a blank line.\n"
    "A file named --help or --version is given as ./--help or ./--version.\n"
    "\n"
    "See rcpulse(1).\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before startRuntime, so --help and --version return without starting the runtime or
  // the generator. argv[1] is read only once the test has found a request.
  if (isInformationRequest(argc, argv)) return answerInformationRequest(argv[1], "rcpulse", usage);
  startRuntime(argc, argv);
  runPulseGenerator(raisedCosineProgram);
  // Nothing is returned after this call; if it came back, main would yield 0.
  endProgram();
}
