// firplot: a response file drawn as a PNG or SVG picture with gnuplot.
#include <string>

#include "io/information_request.h"
#include "tools/gnuplot_script.h"
#include "tools/response_points.h"
#include "tools/run_gnuplot.h"
#include "tools/tool_arguments.h"
#include "tools/tool_files.h"

using namespace filterdesign::detail;

namespace {

constexpr const char* program = "firplot";

constexpr const char* usage =
    "Usage: firplot FILE [-o OUT.png|OUT.svg] [--title TEXT] [--linear|--db]\n"
    "               [--size WIDTHxHEIGHT]\n"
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
    "                   guessed from the values and named on standard error\n"
    "  --size WxH       the picture's size in pixels, 100 to 10000 (default 800x500)\n"
    "\n"
    "Needs gnuplot (gnuplot-nox) on PATH and no display. Exit status: 0 drawn;\n"
    "1 gnuplot failed or the picture could not be written; 2 a bad file or a bad\n"
    "argument. See firplot(1).\n";

struct Options {
  std::string file;
  std::string output;
  std::string title;
  bool titleGiven = false;
  int scale = 0;  // +1 dB, -1 linear, 0 guessed
  PlotRequest request;
};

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
  const std::size_t keep = file.size() - base.size() + (dot == std::string_view::npos || dot == 0 ? base.size() : dot);
  return file.substr(0, keep) + ".png";
}

bool readSize(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find('x');
  long w = 0, h = 0;
  if (x == std::string_view::npos || !readWholeNumber(text.substr(0, x), 100, 10000, w) ||
      !readWholeNumber(text.substr(x + 1), 100, 10000, h)) {
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool readOptions(int argc, char** argv, Options& options) {
  ToolArguments arguments(program, argc, argv);
  while (!arguments.done()) {
    const std::string_view argument = arguments.take();
    std::string value;
    bool missing = false;
    if (arguments.isOption(argument)) {
      if (arguments.matches(argument, "-o", value, missing) ||
          arguments.matches(argument, "--output", value, missing)) {
        if (missing || value.empty()) return complain(program, "-o needs a picture name ending in .png or .svg"), false;
        options.output = value;
      } else if (arguments.matches(argument, "--title", value, missing)) {
        if (missing) return complain(program, "--title needs a text"), false;
        options.title = value;
        options.titleGiven = true;
      } else if (argument == "--db" || argument == "--linear") {
        const int scale = argument == "--db" ? 1 : -1;
        if (options.scale != 0 && options.scale != scale) {
          return complain(program, "--linear and --db exclude each other"), false;
        }
        options.scale = scale;
      } else if (arguments.matches(argument, "--size", value, missing)) {
        if (missing || !readSize(value, options.request.width, options.request.height)) {
          return complain(program, "--size needs WIDTHxHEIGHT in pixels, each 100 to 10000"), false;
        }
      } else {
        return arguments.refuseOption(argument);
      }
    } else if (!arguments.takeFile(argument, options.file)) {
      return false;
    }
  }
  if (!arguments.requireFile()) return false;
  if (options.output.empty()) options.output = defaultOutput(options.file);
  if (endsWith(options.output, ".png")) {
    options.request.format = PictureFormat::Png;
  } else if (endsWith(options.output, ".svg")) {
    options.request.format = PictureFormat::Svg;
  } else {
    return complain(program, "the picture's name must end in .png or .svg: " + options.output), false;
  }
  if (options.output == options.file) return complain(program, "the picture would replace FILE itself"), false;
  if (!options.titleGiven) options.title = baseName(options.file);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (isInformationRequest(argc, argv)) return answerInformationRequest(argv[1], program, usage);
  Options options;
  if (!readOptions(argc, argv, options)) return 2;

  std::string contents, error;
  if (!readWholeFile(options.file, contents, error)) return complain(program, error), 2;
  ResponseFileResult read = readResponseFile(contents, options.file);
  if (!read.ok) return complain(program, read.error), 2;

  if (options.scale == 0) {
    options.request.decibels = looksLikeDecibels(read.points);
    complain(program, options.file + ": drawn " +
                          (options.request.decibels ? "in dB (some values are negative or all are 0)"
                                                    : "as gains (no value is negative)") +
                          "; --db or --linear chooses");
  } else {
    options.request.decibels = options.scale > 0;
  }
  options.request.points = std::move(read.points);

  PendingFile picture;
  if (!picture.create(options.output, error)) return complain(program, error), 1;
  if (!runGnuplot(gnuplotScript(options.request), options.title, picture.descriptor(), error)) {
    return complain(program, error), 1;
  }
  if (!picture.commit(error)) return complain(program, error), 1;
  return 0;
}
