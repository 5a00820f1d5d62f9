// firexport: the taps of a coefficient or list file as C, CSV, JSON, an
// FPGA coefficient file or plain text, in real values or in fixed point.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "io/information_request.h"
#include "tools/c_identifier.h"
#include "tools/export_formats.h"
#include "tools/fixed_point.h"
#include "tools/float_text.h"
#include "tools/input_file.h"
#include "tools/interruption.h"
#include "tools/output_file.h"
#include "tools/tap_file.h"
#include "tools/tool_arguments.h"

using namespace filterdesign::detail;

namespace {

// Turns a file of filter taps into one output text, held whole in memory before anything is
// written. Control runs from main through readOptions, which fills an Options, to exportFile,
// which reads, parses, converts, formats, writes and then reports. Failures print a complaint
// where they are found and travel back as false or as the exit status: 2 for bad arguments or
// input, 1 for output that could not be written.
constexpr const char* program = "firexport";

constexpr const char* usage =
    "Usage: firexport FILE --format c|csv|json|coe|text [--name NAME] [--fixed BITS]\n"
    "                 [--double] [--max-input MIB] [-o OUT]\n"
    "       firexport --help | --version\n"
    "\n"
    "Writes the taps of a filter for code or hardware. FILE is a coefficient file\n"
    "of firdesign (the tap count, then every tap) or a [t, g(t)] list file of\n"
    "srrcpulse or rcpulse (the taps are its second column).\n"
    "\n"
    "  --format c     a C header: NAME_TAP_COUNT and a static const array NAME\n"
    "  --format csv   a line index,tap for every tap after a heading line\n"
    "  --format json  {\"taps\": [...], \"count\": N, \"source\": \"FILE\"}\n"
    "  --format coe   an FPGA coefficient file (radix=10; coefdata=...;);\n"
    "                 needs --fixed\n"
    "  --format text  one tap a line\n"
    "  --name NAME    the C array's name for --format c (default taps)\n"
    "  --fixed BITS   signed integers in Q1.(BITS-1), BITS 2 to 32: each tap times\n"
    "                 2^(BITS-1), rounded to nearest and saturated; the largest tap\n"
    "                 error and the sum of the tap errors go to standard error\n"
    "  --double       64-bit values (a double array in C) instead of 32-bit taps\n"
    "  --max-input MIB\n"
    "                 refuse a FILE larger than MIB MiB, 1 to 4096 (default 64)\n"
    "  -o OUT         write OUT, whole or not at all, instead of standard output\n"
    "\n"
    "Real values are written so that reading them back gives the same tap.\n"
    "Exit status: 0 written; 1 the output could not be written; 2 a bad file or\n"
    "a bad argument (nothing is written). See firexport(1).\n";

// Filled by readOptions, except for request.source, which exportFile sets from the file's path. An
// empty output stands for standard output.
struct Options {
  std::string file;
  std::string output;
  // Needed because request.format already starts as Text, so its value cannot tell an omitted
  // --format from --format text.
  bool formatGiven = false;
  std::size_t inputLimit = defaultInputLimit;
  ExportRequest request;
};

// Reads the arguments into `options`; false after a complaint.
bool readOptions(int argc, char** argv, Options& options) {
  ToolArguments arguments(program, argc, argv);
  while (!arguments.done()) {
    const std::string_view argument = arguments.take();
    std::string value;
    bool missing = false;
    if (arguments.isOption(argument)) {
      if (arguments.matches(argument, "--format", value, missing)) {
        // The comma operator discards what complain yields, so the function returns false once the
        // message is out.
        if (missing) return complain(program, "--format needs c, csv, json, coe or text"), false;
        if (!exportFormatNamed(value, options.request.format)) {
          return complain(program, "unknown format \"" + value + "\": choose c, csv, json, coe or text"), false;
        }
        options.formatGiven = true;
      } else if (arguments.matches(argument, "--name", value, missing)) {
        if (missing) return complain(program, "--name needs a C name"), false;
        // An empty objection means the name is usable. The check runs whatever the format:
        // int_gain_t is refused even for csv, since it starts with int and ends with _t.
        const std::string objection = cIdentifierObjection(value);
        if (!objection.empty()) return complain(program, "bad --name: " + objection), false;
        options.request.name = value;
      } else if (arguments.matches(argument, "--fixed", value, missing)) {
        long bits = 0;
        // The message spells out 2 and 32, so it must change together with minFixedBits and
        // maxFixedBits.
        if (missing || !readWholeNumber(value, minFixedBits, maxFixedBits, bits)) {
          return complain(program, "--fixed needs a number of bits from 2 to 32"), false;
        }
        options.request.fixedBits = static_cast<int>(bits);
      } else if (arguments.matches(argument, "--max-input", value, missing)) {
        long mebibytes = 0;
        if (missing || !readWholeNumber(value, 1, 4096, mebibytes)) {
          return complain(program, "--max-input needs a size in MiB from 1 to 4096"), false;
        }
        // Converts MiB to bytes, so 64 becomes 67108864. The cast comes first so that the shift is
        // done in std::size_t and not in long.
        options.inputLimit = static_cast<std::size_t>(mebibytes) << 20;
      } else if (argument == "--double") {
        options.request.asDouble = true;
      } else if (arguments.matches(argument, "-o", value, missing) ||
                 arguments.matches(argument, "--output", value, missing)) {
        // An empty name must be refused here, because exportFile would take it as a request for
        // standard output.
        if (missing || value.empty()) return complain(program, "-o needs a file name"), false;
        options.output = value;
      } else {
        return arguments.refuseOption(argument);
      }
    } else if (!arguments.takeFile(argument, options.file)) {
      return false;
    }
  }
  // Checks that involve more than one argument wait until the loop ends, so --format coe may come
  // before or after its --fixed.
  if (!arguments.requireFile()) return false;
  if (!options.formatGiven) return complain(program, "no --format given: choose c, csv, json, coe or text"), false;
  // The formatter tests fixedBits first, so without this refusal --double would be silently
  // ignored.
  if (options.request.fixedBits > 0 && options.request.asDouble) {
    return complain(program, "--fixed and --double exclude each other"), false;
  }
  if (options.request.format == ExportFormat::Coe && options.request.fixedBits == 0) {
    return complain(program, "coe holds integers: give --fixed BITS"), false;
  }
  return true;
}

// Gives four significant digits, so 0.00001526 becomes 1.526e-05. The L in the format must match
// the long double argument.
std::string shortNumber(long double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3Le", value);
  return text;
}

// The report of a fixed-point conversion on standard error.
void reportFixedPoint(const FixedTaps& fixed, const TapFile& file, int bits) {
  // A frequency response sums the taps times factors of magnitude 1, so it cannot move by more
  // than the sum of the absolute tap errors: errors of 0.00001 and 0.00002 move it by at most
  // 0.00003.
  complain(program, "Q1." + std::to_string(bits - 1) + " (" + std::to_string(bits) + " bits): largest tap error " +
                        shortNumber(fixed.largestError) + "; no frequency's response moves by more than " +
                        shortNumber(fixed.errorSum) + ", the sum of the tap errors");
  // firstSaturated is used only when something saturated. At 16 bits a tap of 1.0 scales to 32768,
  // one above the largest value, and becomes 32767.
  if (fixed.saturatedCount > 0) {
    const std::size_t i = fixed.firstSaturated;
    complain(program, "warning: " + std::to_string(fixed.saturatedCount) +
                          (fixed.saturatedCount == 1 ? " tap saturated" : " taps saturated") + "; the first is tap " +
                          std::to_string(i) + " (counted from 0): " + shortestText(file.taps32[i]) + " became " +
                          std::to_string(fixed.values[i]));
  }
}

// Reads, converts and writes; the exit status.
int exportFile(Options& options) {
  std::string contents, error;
  FileIdentity input;
  if (!readInputFile(options.file, options.inputLimit, contents, input, error)) return complain(program, error), 2;
  // Uses the identity obtained while reading, so this must follow readInputFile, and it must
  // precede opening the output.
  if (!options.output.empty() && namesFile(options.output, input)) {
    return complain(program, "the output would replace FILE itself"), 2;
  }
  const TapFileResult read = readTapFile(contents, options.file);
  if (!read.ok) return complain(program, read.error), 2;
  // Nothing below uses the raw text again. Clearing alone would keep its capacity, so
  // shrink_to_fit asks for the memory back before the output text is built.
  contents.clear();
  contents.shrink_to_fit();

  options.request.source = baseName(options.file);
  // Stays empty for real values; the formatters read it only when fixedBits is above 0.
  FixedTaps fixed;
  if (options.request.fixedBits > 0) fixed = toFixedPoint(read.file.taps32, options.request.fixedBits);
  const std::string text = exportTaps(read.file, options.request, fixed);

  if (options.output.empty()) {
    // Text goes straight to descriptor 1, so a failure partway can leave some of it already
    // written, unlike with -o.
    if (!writeAll(1, text))
      return complain(program, std::string("cannot write standard output: ") + std::strerror(errno)), 1;
  } else {
    OutputFile out;
    // Short-circuiting keeps the order open, write, commit: the first failure supplies the error
    // text, and commit is not reached after a failed write.
    if (!out.open(options.output, program, error) || !out.write(text, error) || !out.commit(error)) {
      return complain(program, error), 1;
    }
  }
  // Comes last, so the error figures appear only for output that was written.
  if (options.request.fixedBits > 0) reportFixedPoint(fixed, read.file, options.request.fixedBits);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Must run before any file is opened: a new file takes the lowest free descriptor, and with
  // standard output closed it could become descriptor 1, where the taps are written.
  occupyClosedStandardDescriptors();
  handleInterruptions();
  return reportingFailures(program, [&] {
    // Answered before readOptions, which would insist on a FILE and a --format.
    if (isInformationRequest(argc, argv)) return answerInformationRequest(argv[1], program, usage);
    Options options;
    if (!readOptions(argc, argv, options)) return 2;
    return exportFile(options);
  });
}
