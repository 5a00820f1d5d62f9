// firplot: a response file drawn as a PNG or SVG picture with gnuplot.
#include <unistd.h>

#include <csignal>
#include <exception>
#include <new>
#include <string>

#include "io/information_request.h"
#include "tools/gnuplot_script.h"
#include "tools/input_file.h"
#include "tools/interruption.h"
#include "tools/listing_bands.h"
#include "tools/output_file.h"
#include "tools/picture_check.h"
#include "tools/plot_mask.h"
#include "tools/response_points.h"
#include "tools/run_gnuplot.h"
#include "tools/tool_arguments.h"
#include "tools/utf8_text.h"

using namespace filterdesign::detail;

namespace {

constexpr const char* program = "firplot";

// The defaults and ranges in this text are copies. The 60 seconds stand in Options, the 64 MiB in
// defaultInputLimit, the 800x500 in PlotRequest, and the ranges in readOptions and readSize. A
// change to one of them has to be made here too.
constexpr const char* usage =
    "Usage: firplot FILE [-o OUT.png|OUT.svg] [--title TEXT] [--linear|--db]\n"
    "               [--size WIDTHxHEIGHT] [--listing LST | --no-listing]\n"
    "               [--zoom passband] [--timeout S] [--max-input MIB] [--verbose]\n"
    "       firplot --help | --version\n"
    "\n"
    "Draws a response file with gnuplot: the (frequency, response) file of\n"
    "firdesign or the response file of srrcpulse or rcpulse. Frequency in Hz\n"
    "across, the response in dB or as a gain up, with a grid and a title.\n"
    "\n"
    "  -o OUT           the picture, PNG or SVG by its ending (default: FILE with\n"
    "                   its ending replaced by .png)\n"
    "  --title TEXT     the title (default: the file's name)\n"
    "  --linear, --db   the values are gains or dB; without either the scale is\n"
    "                   guessed from the values (--verbose names it)\n"
    "  --size WxH       the picture's size in pixels, 100 to 10000 (default 800x500)\n"
    "  --listing LST    firdesign's listing of the design (default: FILE's .lst\n"
    "                   beside a FILE ending in .rsp, when it has a band table):\n"
    "                   the band edges and each band's allowed region are drawn\n"
    "                   and the frequency axis runs to half the sampling frequency\n"
    "  --no-listing     draw the response alone\n"
    "  --zoom passband  the passband alone, on a scale where its ripple shows\n"
    "  --timeout S      end gnuplot after S seconds, 1 to 86400 (default 60)\n"
    "  --max-input MIB  refuse a FILE larger than MIB MiB, 1 to 4096 (default 64)\n"
    "  --verbose        name the scale taken and repeat gnuplot's messages\n"
    "\n"
    "Needs gnuplot (gnuplot-nox) on PATH and no display. Exit status: 0 drawn;\n"
    "1 gnuplot failed or the picture could not be written; 2 a bad file or a bad\n"
    "argument. See firplot(1).\n";

// The command line as readOptions leaves it. The request inside is filled in stages: size, zoom
// and picture format from the arguments, the design from readSpecification, the scale and the
// points in draw.
struct Options {
  std::string file;
  std::string output;
  std::string title;
  bool titleGiven = false;
  int scale = 0;  // +1 dB, -1 linear, 0 guessed
  int timeoutSeconds = 60;
  std::size_t inputLimit = defaultInputLimit;
  bool verbose = false;
  std::string listing;  // empty: the default
  bool listingGiven = false;
  bool noListing = false;
  PlotRequest request;
};

// Capitals are folded in text but not in ending, so the ending must be passed in lower case:
// "A.PNG" ends with ".png", but nothing ends with ".PNG".
bool endsWith(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  const std::string_view tail = text.substr(text.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

// FILE with its ending replaced by .png, in FILE's folder.
std::string defaultOutput(const std::string& file) {
  const std::string_view base = baseName(file);
  const std::size_t dot = base.rfind('.');
  // The dot is sought in the base name alone, so a dot in a folder's name does not count. For
  // "runs.v2/low.rsp" that is 15 - 7 + 3 = 11 characters kept, giving "runs.v2/low.png". A name
  // without a dot, or with just a leading one, is kept whole: ".rsp" becomes ".rsp.png".
  const std::size_t keep = file.size() - base.size() + (dot == std::string_view::npos || dot == 0 ? base.size() : dot);
  return file.substr(0, keep) + ".png";
}

bool readSize(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find('x');
  long w = 0, h = 0;
  // The test for a missing x has to come first: npos + 1 wraps to 0, and the height would then be
  // read from the whole text.
  if (x == std::string_view::npos || !readWholeNumber(text.substr(0, x), 100, 10000, w) ||
      !readWholeNumber(text.substr(x + 1), 100, 10000, h)) {
    return false;
  }
  // Assigned after both halves have passed, so a refused size leaves the caller's values as they
  // were.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Works in two passes. The loop records what each argument says; the checks that involve several
// options, and the defaults derived from FILE, wait until the loop has ended, so the order of the
// arguments does not matter to them. False means that a complaint has been printed, and main turns
// it into status 2.
bool readOptions(int argc, char** argv, Options& options) {
  ToolArguments arguments(program, argc, argv);
  while (!arguments.done()) {
    const std::string_view argument = arguments.take();
    std::string value;
    bool missing = false;
    if (arguments.isOption(argument)) {
      if (arguments.matches(argument, "-o", value, missing) ||
          arguments.matches(argument, "--output", value, missing)) {
        // The comma operator prints the complaint and then yields false as the value returned. The
        // same form gives the exit status 1 or 2 in draw.
        if (missing || value.empty()) return complain(program, "-o needs a picture name ending in .png or .svg"), false;
        options.output = value;
      } else if (arguments.matches(argument, "--title", value, missing)) {
        if (missing) return complain(program, "--title needs a text"), false;
        options.title = value;
        // An empty title is a valid choice, so this flag, not the emptiness of the text, decides
        // whether the file's name is used instead.
        options.titleGiven = true;
      } else if (argument == "--db" || argument == "--linear") {
        const int scale = argument == "--db" ? 1 : -1;
        // Repeating the same scale option is harmless; asking for the opposite one is refused,
        // whichever came first.
        if (options.scale != 0 && options.scale != scale) {
          return complain(program, "--linear and --db exclude each other"), false;
        }
        options.scale = scale;
      } else if (arguments.matches(argument, "--size", value, missing)) {
        if (missing || !readSize(value, options.request.width, options.request.height)) {
          return complain(program, "--size needs WIDTHxHEIGHT in pixels, each 100 to 10000"), false;
        }
      } else if (arguments.matches(argument, "--timeout", value, missing)) {
        long seconds = 0;
        if (missing || !readWholeNumber(value, 1, 86400, seconds)) {
          return complain(program, "--timeout needs a number of seconds from 1 to 86400"), false;
        }
        options.timeoutSeconds = static_cast<int>(seconds);
      } else if (arguments.matches(argument, "--max-input", value, missing)) {
        long mebibytes = 0;
        if (missing || !readWholeNumber(value, 1, 4096, mebibytes)) {
          return complain(program, "--max-input needs a size in MiB from 1 to 4096"), false;
        }
        // The cast comes before the shift: 4096 MiB is 4096 << 20 = 4294967296 bytes, more than a
        // 32-bit long can hold.
        options.inputLimit = static_cast<std::size_t>(mebibytes) << 20;
      } else if (arguments.matches(argument, "--listing", value, missing)) {
        if (missing || value.empty())
          return complain(program, "--listing needs the name of firdesign's listing"), false;
        options.listing = value;
        options.listingGiven = true;
      } else if (argument == "--no-listing") {
        options.noListing = true;
      } else if (arguments.matches(argument, "--zoom", value, missing)) {
        if (missing || value != "passband") return complain(program, "--zoom takes passband"), false;
        options.request.zoomPassband = true;
      } else if (argument == "--verbose") {
        options.verbose = true;
      } else {
        return arguments.refuseOption(argument);
      }
    } else if (!arguments.takeFile(argument, options.file)) {
      return false;
    }
  }
  if (!arguments.requireFile()) return false;
  if (options.listingGiven && options.noListing) {
    return complain(program, "--listing and --no-listing exclude each other"), false;
  }
  if (options.noListing && options.request.zoomPassband) {
    return complain(program, "--zoom passband needs the design's listing"), false;
  }
  // The default is settled before the ending is looked at, so that the format below is chosen in
  // one place for both a given and a derived name.
  if (options.output.empty()) options.output = defaultOutput(options.file);
  if (endsWith(options.output, ".png")) {
    options.request.format = PictureFormat::Png;
  } else if (endsWith(options.output, ".svg")) {
    options.request.format = PictureFormat::Svg;
  } else {
    return complain(program, "the picture's name must end in .png or .svg: " + options.output), false;
  }
  if (!options.titleGiven) options.title = baseName(options.file);
  return true;
}

// FILE's .lst when FILE ends in .rsp; empty otherwise.
std::string besideListing(const std::string& file) {
  // Because endsWith ignores case, "A.RSP" also leads to "A.lst". The 4 taken off below is the
  // length of ".rsp".
  if (!endsWith(file, ".rsp")) return {};
  return file.substr(0, file.size() - 4) + ".lst";
}

// Reads the listing into the request; false after a complaint.
bool readSpecification(Options& options) {
  if (options.noListing) return true;
  const std::string name = options.listingGiven ? options.listing : besideListing(options.file);
  // A default listing that does not exist is no error, and the response is drawn alone. A listing
  // named by the user skips the access test, so if it is missing, readInputFile fails below and
  // its message is shown.
  if (name.empty() || (!options.listingGiven && access(name.c_str(), F_OK) != 0)) {
    // The zoom takes its frequency range from the listing's bands, so here the missing listing
    // cannot be passed over.
    if (options.request.zoomPassband) {
      return complain(program, "--zoom passband needs the design's listing (--listing LST)"), false;
    }
    return true;
  }
  std::string contents, error;
  FileIdentity identity;
  // The listing is held to the same --max-input limit as FILE.
  if (!readInputFile(name, options.inputLimit, contents, identity, error)) return complain(program, error), false;
  ListingResult listing = readListing(contents, name);
  if (listing.status == ListingResult::Status::Bad) {
    // A listing named with --listing must be read; the one found beside
    // FILE only adds to the picture (its fields overflow at sampling
    // frequencies of megahertz), so the response is then drawn alone.
    if (options.listingGiven || options.request.zoomPassband) return complain(program, listing.error), false;
    if (options.verbose) complain(program, listing.error + " (drawn without the listing)");
    return true;
  }
  if (listing.status == ListingResult::Status::NoBandTable) {
    // The default .lst beside a pulse generator's response is its list of
    // taps, not a listing: the response is drawn alone.
    if (!options.listingGiven && !options.request.zoomPassband) return true;
    return complain(program, name + ": no band table: not the listing of a design"), false;
  }
  options.request.specification = std::move(listing.specification);
  if (options.request.zoomPassband && passbands(*options.request.specification).empty()) {
    return complain(program, name + ": --zoom passband: the design has no passband"), false;
  }
  return true;
}

// Reads, draws and writes; the exit status.
int draw(Options& options) {
  // Both inputs are read and judged before the picture is opened, so a bad file ends with status 2
  // without the output having been touched. From picture.open onwards a failure gives status 1.
  std::string contents, error;
  FileIdentity input;
  if (!readInputFile(options.file, options.inputLimit, contents, input, error)) return complain(program, error), 2;
  // Goes by the identity that readInputFile took from the open file, its device and inode, and not
  // by comparing the two names as text.
  if (namesFile(options.output, input)) return complain(program, "the picture would replace FILE itself"), 2;
  ResponseFileResult read = readResponseFile(contents, options.file);
  if (!read.ok) return complain(program, read.error), 2;
  contents.clear();
  // clear() alone would keep the capacity. The text may be as large as the input limit, and the
  // points are about to be written out a second time as script text.
  contents.shrink_to_fit();
  if (!readSpecification(options)) return 2;

  if (options.scale == 0) {
    options.request.decibels = looksLikeDecibels(read.points);
    if (options.verbose) {
      complain(program, options.file + ": drawn " +
                            (options.request.decibels ? "in dB (some values are negative or all are 0)"
                                                      : "as gains (no value is negative)") +
                            "; --db or --linear chooses");
    }
  } else {
    // A scale chosen on the command line is taken as it is, without a look at the values.
    options.request.decibels = options.scale > 0;
  }
  // Moved from here on, so looksLikeDecibels, which reads the points, has to run above this line.
  options.request.points = std::move(read.points);

  OutputFile picture;
  // Opened before gnuplot is started, so that a destination that cannot be written is reported
  // without waiting for a drawing.
  if (!picture.open(options.output, program, error)) return complain(program, error), 1;
  PictureCheck check(options.request.format);
  // Passes gnuplot's output on piece by piece, first to the check and then to the file, so the
  // picture is not gathered in memory here. It captures both by reference, which is sound because
  // they outlive the runGnuplot call.
  const PictureSink sink = [&picture, &check](std::string_view piece, std::string& failure) {
    check.add(piece);
    return picture.write(piece, failure);
  };
  std::string messages;
  // gnuplot's SVG must be well-formed XML, whatever bytes the title holds.
  if (!runGnuplot(gnuplotScript(options.request), replaceNonUtf8(options.title), options.timeoutSeconds, sink, messages,
                  error)) {
    return complain(program, error), 1;
  }
  // Asked after gnuplot has ended, since the check judges the picture from the pieces it was given
  // during the run.
  const std::string objection = check.objection();
  if (!objection.empty()) return complain(program, objection), 1;
  // The commit comes last: a failed run, a timeout or an objection returns earlier and leaves the
  // picture uncommitted.
  if (!picture.commit(error)) return complain(program, error), 1;
  if (options.verbose) {
    const std::string message = firstGnuplotMessage(messages);
    if (!message.empty()) complain(program, "gnuplot: " + message);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before anything opens a file: open() hands out the lowest free descriptor, so with
  // standard output or standard error closed, a file opened later could take its number and
  // receive text meant for it.
  occupyClosedStandardDescriptors();
  // Installed before a temporary file or a child process can exist, so there is no moment at which
  // an interruption would leave one behind for want of a handler.
  handleInterruptions();
  // A write to a closed pipe (a FIFO whose reader left, a gnuplot that
  // ended early) fails with EPIPE and is reported, instead of ending
  // the tool.
  std::signal(SIGPIPE, SIG_IGN);
  return reportingFailures(program, [&] {
    // Answered ahead of readOptions, which would insist on a FILE argument that --help and
    // --version do not have.
    if (isInformationRequest(argc, argv)) return answerInformationRequest(argv[1], program, usage);
    Options options;
    if (!readOptions(argc, argv, options)) return 2;
    return draw(options);
  });
}
