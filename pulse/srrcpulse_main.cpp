// Square-root raised-cosine pulse-shaping filter: taps, subfilters, response.
#include "io/information_request.h"
#include "io/units.h"
#include "pulse/pulse_generator.h"

using namespace filterdesign::detail;

namespace {

// One string built from adjacent literals. M*L and ALPHA limits are spelled out by hand, so a
// changed limit has to be edited here as well.
constexpr const char* usage =
    "Usage: srrcpulse [NAME]...\n"
    "       srrcpulse --help | --version\n"
    "\n"
    "Computes the Hamming-windowed taps of a square-root raised-cosine\n"
    "pulse-shaping filter. Asks for three file names, then the symbol rate FS\n"
    "in Hz, the samples per baud M, the truncation limit L (the pulse spans -L to\n"
    "+L symbol periods) and the excess bandwidth factor ALPHA (0 to 1; M*L at\n"
    "most 512). Answers are read from standard input, one a line:\n"
    "srrcpulse < srrcpulse.txt\n"
    "\n"
    "Writes the [t, g(t)] list, the taps sorted as M polyphase subfilters and the\n"
    "response in dB relative to 0 Hz; existing files are overwritten.\n"
    "\n"
    "Each NAME is used, in order, for a file name answered with a blank line.\n"
    "A file named --help or --version is given as ./--help or ./--version.\n"
    "\n"
    "See srrcpulse(1).\n";

}  // namespace

int main(int argc, char** argv) {
  // Comes first so that an information request ends the program with the answer's own exit status,
  // with no runtime started and no file name asked for.
  if (isInformationRequest(argc, argv)) return answerInformationRequest(argv[1], "srrcpulse", usage);
  startRuntime(argc, argv);
  // The program description passed here is what selects the square-root pulse; the call sequence
  // is otherwise that of rcpulse.
  runPulseGenerator(rootRaisedCosineProgram);
  endProgram();
}
