// firplot run as a process on the response files of every bundled example:
// each drawn as PNG and SVG, the PNG of the size asked for and the SVG
// well-formed XML; the scale guessed and named, or taken from the option;
// titles that gnuplot never reads as commands; and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tests/tools_shell.h"

namespace {

struct Example {
  const char* answers;  // under examples/
  const char* program;
  const char* response;  // the response file it writes
  bool decibels;         // what the file holds
};

const Example examples[] = {
    {"lowpass.txt", "firdesign", "lowpass.rsp", true},
    {"bandpass.txt", "firdesign", "bandpass.rsp", true},
    {"bandstop.txt", "firdesign", "bandstop.rsp", false},
    {"differentiator.txt", "firdesign", "differentiator.rsp", false},
    {"hilbert.txt", "firdesign", "hilbert.rsp", false},
    {"srrcpulse.txt", "srrcpulse", "srrc.rsp", true},
    {"rcpulse.txt", "rcpulse", "rc.rsp", true},
};

// Every example run once, in one folder the tests draw from.
class Firplot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    responses = std::make_unique<ScratchDir>();
    for (const Example& example : examples) {
      const ProgramRun run = runProgram(example.program, responses->path(),
                                        readFile(testDataPath(std::string("../examples/") + example.answers)));
      ASSERT_EQ(run.exitCode, 0) << example.answers;
    }
  }
  static void TearDownTestSuite() { responses.reset(); }

  static ProgramRun plot(const std::vector<std::string>& args) {
    return runProgram("firplot", responses->path(), "", args);
  }

  static std::unique_ptr<ScratchDir> responses;
};

std::unique_ptr<ScratchDir> Firplot::responses;

// Width and height from a PNG's IHDR chunk, or {0, 0} when the file is no PNG.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& png) {
  const std::string signature = "\x89PNG\r\n\x1a\n";
  if (png.size() < 24 || png.compare(0, 8, signature) != 0 || png.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto word = [&png](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(png[at + i]);
    return value;
  };
  return {word(16), word(20)};
}

// Parses each SVG with Debian's python3 and its XML parser; the result is
// one line per file: "WIDTH HEIGHT" of the svg root, or the parser's error.
std::vector<std::string> svgSizes(const std::vector<std::string>& paths) {
  ScratchDir dir;
  std::string command =
      "/usr/bin/python3 -c 'import sys, xml.etree.ElementTree as E\n"
      "for p in sys.argv[1:]:\n"
      "  try:\n"
      "    r = E.parse(p).getroot()\n"
      "    print(r.tag == \"{http://www.w3.org/2000/svg}svg\" and r.get(\"width\") + \" \" + r.get(\"height\") or "
      "r.tag)\n"
      "  except Exception as e:\n"
      "    print(\"error: %s\" % e)\n'";
  for (const std::string& path : paths) command += " '" + path + "'";
  command += " > " + dir.file("sizes");
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> lines;
  const std::string text = readFile(dir.file("sizes"));
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST_F(Firplot, DrawsEveryExampleInBothFormats) {
  ScratchDir pictures;
  std::vector<std::string> svgs;
  for (const Example& example : examples) {
    const std::string name = std::string(example.response);
    const std::string base = pictures.file(name.substr(0, name.find('.')));
    const ProgramRun png = plot({name, "-o", base + ".png", "--size", "640x400"});
    EXPECT_EQ(png.exitCode, 0) << name << png.err;
    EXPECT_EQ(pngSize(readFile(base + ".png")), std::make_pair(640u, 400u)) << name;
    const ProgramRun svg = plot({name, "-o", base + ".SVG", "--size", "900x300"});
    EXPECT_EQ(svg.exitCode, 0) << name << svg.err;
    svgs.push_back(base + ".SVG");
  }
  for (const std::string& size : svgSizes(svgs)) EXPECT_EQ(size, "900 300");
}

TEST_F(Firplot, DefaultPictureIsPngOf800By500BesideTheFile) {
  ScratchDir dir;
  writeFile(dir.file("curve.rsp"), readFile(responses->file("lowpass.rsp")));
  const ProgramRun run = plot({dir.file("curve.rsp"), "--db"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(pngSize(readFile(dir.file("curve.png"))), std::make_pair(800u, 500u));
}

// Without an option the scale is guessed, silently; --verbose names it.
// An option takes the scale as given.
TEST_F(Firplot, ScaleGuessedFromTheValuesOrTakenFromTheOption) {
  ScratchDir pictures;
  for (const Example& example : examples) {
    const ProgramRun guessed = plot({example.response, "-o", pictures.file("g.svg")});
    EXPECT_EQ(guessed.exitCode, 0) << example.response;
    EXPECT_EQ(guessed.err, "") << example.response;
    EXPECT_NE(readFile(pictures.file("g.svg")).find(example.decibels ? "Response (dB)" : "Gain"), std::string::npos)
        << example.response;
    const ProgramRun told = plot({example.response, "--verbose", "-o", pictures.file("g.svg")});
    EXPECT_EQ(told.err, std::string("firplot: ") + example.response + ": drawn " +
                            (example.decibels ? "in dB (some values are negative or all are 0)"
                                              : "as gains (no value is negative)") +
                            "; --db or --linear chooses\n");
    for (const char* option : {"--db", "--linear"}) {
      const ProgramRun chosen = plot({example.response, option, "--verbose", "-o", pictures.file("c.svg")});
      EXPECT_EQ(chosen.err, "") << example.response << " " << option;
      EXPECT_NE(readFile(pictures.file("c.svg")).find(option == std::string("--db") ? "Response (dB)" : "Gain"),
                std::string::npos);
    }
  }
  // A response 0 dB everywhere (a one-tap pulse) is no gain of 0. gnuplot
  // warns of its empty range: silently, or repeated with --verbose.
  writeFile(pictures.file("flat.rsp"), "    0.000000E+00    0.000000E+00\r\n    100.0    0.000000E+00\r\n");
  const ProgramRun flat = plot({pictures.file("flat.rsp"), "-o", pictures.file("f.png")});
  EXPECT_EQ(flat.exitCode, 0);
  EXPECT_EQ(flat.err, "");
  EXPECT_EQ(plot({pictures.file("flat.rsp"), "--verbose", "-o", pictures.file("f.png")}).err,
            "firplot: " + pictures.file("flat.rsp") +
                ": drawn in dB (some values are negative or all are 0); --db or --linear chooses\n"
                "firplot: gnuplot: Warning: empty y range [0:0], adjusting to [-1:1]\n");
  // Values just below 0 dB (a passband alone) are decibels too.
  writeFile(pictures.file("shallow.rsp"), "    0.000000E+00   -2.500000E-01\r\n    100.0    0.000000E+00\r\n");
  EXPECT_EQ(plot({pictures.file("shallow.rsp"), "--verbose", "-o", pictures.file("s.png")}).err,
            "firplot: " + pictures.file("shallow.rsp") +
                ": drawn in dB (some values are negative or all are 0); --db or --linear chooses\n");
}

// Text as an SVG holds it: the two characters XML requires escaped.
std::string xmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else
      out += c;
  }
  return out;
}

// gnuplot runs system() calls, backquotes and macros wherever it reads
// commands; a title is only ever a value, drawn as typed.
TEST_F(Firplot, TitleIsDrawnAsTypedAndNeverRun) {
  const std::string titles[] = {
      "`touch injected`",
      "'; system(\"touch injected\"); '",
      "\"; system('touch injected'); print \"",
      "x\nsystem(\"touch injected\")",
      "@ARG0 $0 \\ 'a<b & c>d'",
      "-o",
  };
  for (const std::string& title : titles) {
    ScratchDir dir;
    const ProgramRun run = runProgram("firplot", dir.path(), "",
                                      {responses->file("lowpass.rsp"), "--db", "--title", title, "-o", "t.svg"});
    EXPECT_EQ(run.exitCode, 0) << title << run.err;
    EXPECT_FALSE(fileExists(dir.file("injected"))) << title;
    const std::string svg = readFile(dir.file("t.svg"));
    const std::string line = title.substr(title.find('\n') + 1);  // a line of its own in the picture
    std::string text = ">";
    text.append(xmlEscaped(line)).append("<");
    EXPECT_NE(svg.find(text), std::string::npos) << title;
    EXPECT_EQ(svgSizes({dir.file("t.svg")}), std::vector<std::string>{"800 500"}) << title;
  }
}

// One point is drawn as a marker (a line through it would show nothing).
TEST_F(Firplot, SinglePointIsDrawn) {
  ScratchDir dir;
  writeFile(dir.file("one.rsp"), "               12.500                -.3237\r\n");
  const ProgramRun run = runProgram("firplot", dir.path(), "", {"one.rsp", "--db"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(pngSize(readFile(dir.file("one.png"))), std::make_pair(800u, 500u));
  ASSERT_EQ(runProgram("firplot", dir.path(), "", {"one.rsp", "--db", "-o", "one.svg"}).exitCode, 0);
  const std::string svg = readFile(dir.file("one.svg"));
  const std::size_t marker = svg.find("<use xlink:href='#gpPt6' transform='translate(");
  ASSERT_NE(marker, std::string::npos);
  EXPECT_NE(svg.find("rgb( 31,  78, 156)", marker), std::string::npos);
}

// Line ends of CR alone read as CR LF do.
TEST_F(Firplot, CrOnlyLineEndsAreLineEnds) {
  ScratchDir dir;
  std::string crOnly = readFile(responses->file("lowpass.rsp"));
  for (std::size_t at; (at = crOnly.find("\r\n")) != std::string::npos;) crOnly.erase(at + 1, 1);
  writeFile(dir.file("cr.rsp"), crOnly);
  ASSERT_EQ(plot({dir.file("cr.rsp"), "--title", "t", "-o", dir.file("cr.svg")}).exitCode, 0);
  ASSERT_EQ(plot({"lowpass.rsp", "--no-listing", "--title", "t", "-o", dir.file("crlf.svg")}).exitCode, 0);
  EXPECT_TRUE(readFile(dir.file("cr.svg")) == readFile(dir.file("crlf.svg")));
}

// Bytes that are no UTF-8, and control characters XML does not allow,
// become U+FFFD: the SVG stays well-formed.
TEST_F(Firplot, TitleBytesThatAreNoUtf8AreReplaced) {
  ScratchDir dir;
  const ProgramRun run = plot({"lowpass.rsp", "--title",
                               "a\xff\xc3(b\x01"
                               "c \xc3\xa9\xed\xa0\x80",
                               "-o", dir.file("t.svg")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(svgSizes({dir.file("t.svg")}), std::vector<std::string>{"800 500"});
  EXPECT_NE(readFile(dir.file("t.svg"))
                .find(">a\xef\xbf\xbd\xef\xbf\xbd(b\xef\xbf\xbd"
                      "c \xc3\xa9\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd<"),
            std::string::npos);
}

// A gnuplot that fails, hangs, writes part of a picture or none, or is not
// there: one line, exit status 1, and the earlier picture kept with no
// temporary file beside it. The gnuplot here is a script of the test's own.
TEST_F(Firplot, GnuplotFailuresAreReportedAndLeaveNothing) {
  const struct {
    const char* gnuplot;  // the script's body; nullptr: no gnuplot on PATH
    const char* picture;
    const char* message;
  } cases[] = {
      // Only the last runs into the time limit (of 1 s; the others get 300
      // s, so that a slow machine never fails them).
      {"printf 'plot $p\\n     ^\\n\"/dev/stdin\" line 12: all points y value undefined!\\n' >&2; exit 1", "p.png",
       "gnuplot: \"/dev/stdin\" line 12: all points y value undefined!"},
      {"echo 'first' >&2; echo 'second' >&2; exit 1", "p.png", "gnuplot: first"},
      {"exit 3", "p.png", "gnuplot failed with exit status 3"},
      {"kill -9 $$", "p.png", "gnuplot ended by signal 9"},
      {"printf '\\211PNG\\r\\n\\032\\n'", "p.png", "gnuplot wrote an incomplete picture (8 bytes)"},
      {"printf '\\211PNG\\r\\n\\032\\nIEND'", "p.png", "gnuplot wrote an incomplete picture (12 bytes)"},
      {"printf '<svg>\\n<g/>\\n'", "p.svg", "gnuplot wrote an incomplete picture (11 bytes)"},
      {"cat > /dev/null", "p.svg", "gnuplot wrote no picture"},
      {nullptr, "p.png", "cannot run gnuplot (install gnuplot-nox): No such file or directory"},
      {"exec sleep 600", "p.png", "gnuplot did not finish within 1 s and was ended (--timeout sets the limit)"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    ScratchDir bin;
    if (c.gnuplot != nullptr) {
      writeFile(bin.file("gnuplot"), std::string("#!/bin/sh\n") + c.gnuplot + "\n");
      chmod(bin.file("gnuplot").c_str(), 0755);
    }
    writeFile(dir.file(c.picture), "kept");
    const ShellRun run =
        runShell(dir.path(), "PATH='" + bin.path() + (c.gnuplot != nullptr ? ":/usr/bin:/bin" : "") +
                                 "' exec \"$FIRPLOT\" '" + responses->file("lowpass.rsp") + "' --timeout " +
                                 (&c == std::end(cases) - 1 ? "1" : "300") + " -o " + c.picture);
    EXPECT_EQ(run.exitCode, 1) << c.message;
    EXPECT_EQ(run.err, std::string("firplot: ") + c.message + "\n");
    EXPECT_EQ(readFile(dir.file(c.picture)), "kept") << c.message;
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u) << c.message << ": a file was left behind";
  }
}

// What an SVG of gnuplot's shows: the plot's box, the value of each
// labelled tic on the value axis, the band edges (the dashed gray lines
// across the box) and the shaded regions inside the box.
struct SvgPicture {
  double left = 0, right = 0, top = 0, bottom = 0;   // the box, in pixels
  std::vector<std::pair<double, double>> valueTics;  // (pixel y, value)
  std::vector<double> edges;                         // pixel x of each band edge
  std::vector<std::vector<std::pair<double, double>>> regions;

  // The value at pixel y, from the first and last tic.
  double valueAt(double y) const {
    const auto& [y0, v0] = valueTics.front();
    const auto& [y1, v1] = valueTics.back();
    return v0 + (y - y0) * (v1 - v0) / (y1 - y0);
  }
};

std::vector<std::pair<double, double>> pixelPairs(const std::string& text) {
  std::vector<std::pair<double, double>> pairs;
  const std::regex pair("(-?[0-9.]+),(-?[0-9.]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it) {
    pairs.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  }
  return pairs;
}

SvgPicture readSvg(const std::string& svg) {
  SvgPicture picture;
  std::smatch match;
  const std::regex box("<path stroke='black'  d='M([0-9.]+),([0-9.]+) L[0-9.]+,([0-9.]+) L([0-9.]+),[0-9.]+ L");
  if (std::regex_search(svg, match, box)) {
    picture.left = std::stod(match[1]);
    picture.top = std::stod(match[2]);
    picture.bottom = std::stod(match[3]);
    picture.right = std::stod(match[4]);
  }
  const std::regex tic(
      "<path stroke='black'  d='M[0-9.]+,([0-9.]+) L[^']*'/>\\s*<g transform=\"translate\\([0-9.]+,"
      "[0-9.]+\\)\"[^>]*text-anchor=\"end\">\\s*<text>\\s*(-?[0-9.]+)</text>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tic); it != std::sregex_iterator(); ++it) {
    picture.valueTics.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  }
  const std::regex dashed("<path stroke='rgb\\(127, 127, 127\\)' stroke-dasharray='[0-9.,]+'  d='([^']*)'");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), dashed); it != std::sregex_iterator(); ++it) {
    const auto points = pixelPairs((*it)[1]);
    for (std::size_t k = 0; k + 1 < points.size(); k += 2) {
      if (points[k].first == points[k + 1].first) picture.edges.push_back(points[k].first);  // vertical
    }
  }
  const std::regex region("<polygon fill = 'rgb\\( 44, 160,  44\\)'[^>]*points = '([^']*)'");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), region); it != std::sregex_iterator(); ++it) {
    const auto points = pixelPairs((*it)[1]);
    // The key's sample lies below the box.
    if (!points.empty() && points.front().second <= picture.bottom + 0.5) picture.regions.push_back(points);
  }
  return picture;
}

std::pair<double, double> spanOf(const std::vector<std::pair<double, double>>& points, bool across) {
  double low = 1e300, high = -1e300;
  for (const auto& [x, y] : points) {
    low = std::min(low, across ? x : y);
    high = std::max(high, across ? x : y);
  }
  return {low, high};
}

// The lowpass's listing beside its response: its four band edges, the
// frequency axis from 0 to 4000 Hz (half the sampling frequency) exactly,
// the passband's region and the stopband's up to its listed -48.68 dB.
TEST_F(Firplot, ListingDrawsBandEdgesAndAllowedRegions) {
  ScratchDir dir;
  ASSERT_EQ(plot({"lowpass.rsp", "-o", dir.file("l.svg")}).exitCode, 0);
  const SvgPicture full = readSvg(readFile(dir.file("l.svg")));
  ASSERT_EQ(full.edges.size(), 4u);
  EXPECT_NEAR(full.edges[0], full.left, 0.05);
  EXPECT_NEAR(full.edges[3], full.right, 0.05);
  const double width = full.right - full.left;
  EXPECT_NEAR((full.edges[1] - full.left) / width, 1000.0 / 4000.0, 0.001);
  EXPECT_NEAR((full.edges[2] - full.left) / width, 1500.0 / 4000.0, 0.001);
  ASSERT_EQ(full.regions.size(), 2u);
  ASSERT_GE(full.valueTics.size(), 2u);
  const auto passAcross = spanOf(full.regions[0], true);
  const auto stopAcross = spanOf(full.regions[1], true);
  EXPECT_NEAR(passAcross.first, full.edges[0], 0.05);
  EXPECT_NEAR(passAcross.second, full.edges[1], 0.05);
  EXPECT_NEAR(stopAcross.first, full.edges[2], 0.05);
  EXPECT_NEAR(stopAcross.second, full.edges[3], 0.05);
  const auto stopUp = spanOf(full.regions[1], false);
  EXPECT_NEAR(full.valueAt(stopUp.first), -48.6772, 0.5);  // its top
  EXPECT_NEAR(stopUp.second, full.bottom, 0.05);           // open below

  // The passband alone: its ripple fills the picture, inside its region.
  ASSERT_EQ(plot({"lowpass.rsp", "--zoom", "passband", "-o", dir.file("z.svg")}).exitCode, 0);
  const SvgPicture zoomed = readSvg(readFile(dir.file("z.svg")));
  ASSERT_EQ(zoomed.edges.size(), 2u);
  EXPECT_NEAR(zoomed.edges[0], zoomed.left, 0.05);
  EXPECT_NEAR(zoomed.edges[1], zoomed.right, 0.05);
  ASSERT_EQ(zoomed.regions.size(), 1u);
  const auto passUp = spanOf(zoomed.regions[0], false);
  EXPECT_NEAR(zoomed.valueAt(passUp.first), 20 * std::log10(1 + 0.0368248), 0.005);
  EXPECT_NEAR(zoomed.valueAt(passUp.second), 20 * std::log10(1 - 0.0368248), 0.005);
  EXPECT_GT(passUp.second - passUp.first, 0.5 * (zoomed.bottom - zoomed.top));
  // Two passbands of the one largest gain (the bandstop): both drawn.
  ASSERT_EQ(plot({"bandstop.rsp", "--zoom", "passband", "-o", dir.file("b.svg")}).exitCode, 0);
  EXPECT_EQ(readSvg(readFile(dir.file("b.svg"))).regions.size(), 2u);

  // Without the listing: the response alone, as far as its points go.
  ASSERT_EQ(plot({"lowpass.rsp", "--no-listing", "-o", dir.file("n.svg")}).exitCode, 0);
  const SvgPicture alone = readSvg(readFile(dir.file("n.svg")));
  EXPECT_TRUE(alone.edges.empty());
  EXPECT_TRUE(alone.regions.empty());

  // A listing named with --listing; a differentiator's region; the list
  // file beside a pulse generator's response is no listing and is passed
  // over.
  writeFile(dir.file("curve.dat"), readFile(responses->file("lowpass.rsp")));
  ASSERT_EQ(plot({dir.file("curve.dat"), "--listing", "lowpass.lst", "-o", dir.file("c.svg")}).exitCode, 0);
  EXPECT_EQ(readSvg(readFile(dir.file("c.svg"))).regions.size(), 2u);
  ASSERT_EQ(plot({"differentiator.rsp", "-o", dir.file("d.svg")}).exitCode, 0);
  EXPECT_FALSE(readSvg(readFile(dir.file("d.svg"))).regions.empty());
  const ProgramRun pulse = plot({"srrc.rsp", "-o", dir.file("s.svg")});
  EXPECT_EQ(pulse.exitCode, 0);
  EXPECT_EQ(pulse.err, "");
  EXPECT_TRUE(readSvg(readFile(dir.file("s.svg"))).edges.empty());
}

TEST_F(Firplot, ListingRefusals) {
  ScratchDir dir;
  writeFile(dir.file("damaged.rsp"), readFile(responses->file("lowpass.rsp")));
  std::string damaged = readFile(responses->file("lowpass.lst"));
  damaged.replace(damaged.find("  WEIGHTING           1.0000000    10.0000000"), 45, "  WEIGHTING  x");
  writeFile(dir.file("damaged.lst"), damaged);
  writeFile(dir.file("one.rsp"), "0 1\n1 2\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"lowpass.rsp", "--listing", "absent.lst"}, "cannot read absent.lst: No such file or directory"},
      {{"lowpass.rsp", "--listing", "srrc.lst"}, "srrc.lst: no band table: not the listing of a design"},
      {{"srrc.rsp", "--zoom", "passband"}, "srrc.lst: no band table: not the listing of a design"},
      {{"differentiator.rsp", "--zoom", "passband"}, "differentiator.lst: --zoom passband: the design has no passband"},
      {{dir.file("one.rsp"), "--zoom", "passband"}, "--zoom passband needs the design's listing (--listing LST)"},
      {{"lowpass.rsp", "--zoom", "stopband"}, "--zoom takes passband"},
      {{"lowpass.rsp", "--zoom", "passband", "--no-listing"}, "--zoom passband needs the design's listing"},
      {{"lowpass.rsp", "--listing", "lowpass.lst", "--no-listing"}, "--listing and --no-listing exclude each other"},
      {{"lowpass.rsp", "--listing", dir.file("damaged.lst")},
       dir.file("damaged.lst") + ":36: WEIGHTING: text where a number belongs: \"x\""},
      {{dir.file("damaged.rsp"), "--zoom", "passband"},
       dir.file("damaged.lst") + ":36: WEIGHTING: text where a number belongs: \"x\""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", dir.file("p.svg")});
    const ProgramRun run = plot(args);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_EQ(run.err, "firplot: " + c.message + "\n");
    EXPECT_FALSE(fileExists(dir.file("p.svg"))) << c.message;
  }
  // A damaged listing found beside FILE (as at sampling frequencies whose
  // edges overflow the listing's fields) leaves the response drawn alone;
  // --verbose says why.
  const ProgramRun alone = plot({dir.file("damaged.rsp"), "-o", dir.file("p.svg")});
  EXPECT_EQ(alone.exitCode, 0);
  EXPECT_EQ(alone.err, "");
  EXPECT_TRUE(readSvg(readFile(dir.file("p.svg"))).edges.empty());
  EXPECT_EQ(plot({dir.file("damaged.rsp"), "--db", "--verbose", "-o", dir.file("p.svg")}).err,
            "firplot: " + dir.file("damaged.lst") +
                ":36: WEIGHTING: text where a number belongs: \"x\" (drawn without the listing)\n");
}

struct RefusalCase {
  const char* contents;           // of in.rsp
  std::vector<std::string> args;  // after the file's name
  const char* message;
};

// A bad file or argument: one line, exit code 2, and no picture (an
// existing one kept).
TEST_F(Firplot, RefusesBadFilesAndArguments) {
  const char* good = "    0.0  1.0\r\n  100.0  0.5\r\n";
  const RefusalCase cases[] = {
      {"", {}, "in.rsp: no points to draw"},
      {"\r\n\r\n", {}, "in.rsp: no points to draw"},
      {"  0.0 1.0\r\n  1.0 2.0 3.0\r\n", {}, "in.rsp:2: a response record holds a frequency and a value, not 3 fields"},
      {"  0.0\r\n", {}, "in.rsp:1: a response record holds a frequency and a value, not 1 fields"},
      {"  0.0 1.0\r\n  ******** 2.0\r\n", {}, "in.rsp:2: text where a number belongs: \"********\""},
      {"  0.0 1.0\r\n  1.0 -inf\r\n", {}, "in.rsp:2: text where a number belongs: \"-inf\""},
      {good, {"-o", "out.jpg"}, "the picture's name must end in .png or .svg: out.jpg"},
      {good, {"-o"}, "-o needs a picture name ending in .png or .svg"},
      {good, {"--db", "--linear"}, "--linear and --db exclude each other"},
      {good, {"--size", "99x500"}, "--size needs WIDTHxHEIGHT in pixels, each 100 to 10000"},
      {good, {"--size", "800x10001"}, "--size needs WIDTHxHEIGHT in pixels, each 100 to 10000"},
      {good, {"--size", "800"}, "--size needs WIDTHxHEIGHT in pixels, each 100 to 10000"},
      {good, {"--title"}, "--title needs a text"},
      {good, {"--log"}, "unknown option --log (see firplot --help)"},
      {good, {"other.rsp"}, "one FILE only (a second: other.rsp)"},
      {good, {"--version"}, "--version stands alone, without other arguments"},
      {"  0.0 1.0\r\n  1.0 1e400\r\n", {}, "in.rsp:2: \"1e400\" is out of range: beyond the largest 64-bit real"},
      {"  0.0 1.0\r\n  1e-400 1\r\n", {}, "in.rsp:2: \"1e-400\" underflows to 0: below the smallest 64-bit real"},
      {"  0.0 1.0\r  1.0 x\r", {}, "in.rsp:2: text where a number belongs: \"x\""},
      {good, {"--timeout", "0"}, "--timeout needs a number of seconds from 1 to 86400"},
      {good, {"--timeout=86401"}, "--timeout needs a number of seconds from 1 to 86400"},
      {good, {"--timeout"}, "--timeout needs a number of seconds from 1 to 86400"},
      {good, {"--max-input", "0"}, "--max-input needs a size in MiB from 1 to 4096"},
      {good, {"--max-input", "4097"}, "--max-input needs a size in MiB from 1 to 4096"},
  };
  for (const RefusalCase& c : cases) {
    ScratchDir dir;
    writeFile(dir.file("in.rsp"), c.contents);
    writeFile(dir.file("in.png"), "kept");
    std::vector<std::string> args{"in.rsp"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = runProgram("firplot", dir.path(), "", args);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_EQ(run.err, std::string("firplot: ") + c.message + "\n");
    EXPECT_EQ(readFile(dir.file("in.png")), "kept") << c.message;
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2u) << c.message << ": a file was left behind";
  }
  ScratchDir dir;
  EXPECT_EQ(runProgram("firplot", dir.path(), "", {"absent.rsp"}).err,
            "firplot: cannot read absent.rsp: No such file or directory\n");
  writeFile(dir.file("x.png"), "0 1\n");
  EXPECT_EQ(runProgram("firplot", dir.path(), "", {"x.png"}).err, "firplot: the picture would replace FILE itself\n");
  // A "--" at the end ends the options and names no file.
  writeFile(dir.file("in.rsp"), "0 1\n1 2\n");
  const ProgramRun ended = runProgram("firplot", dir.path(), "", {"in.rsp", "--"});
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  EXPECT_EQ(ended.err, "");
  EXPECT_EQ(runProgram("firplot", dir.path(), "", {"--", "in.rsp", "--"}).err,
            "firplot: one FILE only (a second: --)\n");
}

}  // namespace
