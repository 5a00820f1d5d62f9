// The pulse taps of the library against the generators: t and g as each
// program's list file shows them, the subfilter matrix as its subfilter
// file does, every value printed through the program's own formatting at the
// program's width, and the refusals with the generators' texts.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "io/render.h"
#include "library/filter_design.h"
#include "pulse/pulse_program.h"
#include "pulse/pulse_values.h"
#include "tests/test_support.h"

using namespace filterdesign::detail;

namespace {

using filterdesign::PulseRequest;
using filterdesign::PulseTaps;

// Runs one set of pulse parameters through a library function and through the program of the same
// pulse, then compares what comes out. A table pairs each program with its function and with the
// real width its printed values have, so every test loops over both generators. The parameters
// become the program's typed answers, its files are split into words, and the library's values are
// rendered at the same width before comparing text with text. Each run gets its own scratch
// directory, where the files named in the answers appear.
struct Generator {
  const char* program;
  PulseTaps (*taps)(const PulseRequest&);
  RealWidth width;
};

const Generator generators[] = {
    {"srrcpulse", filterdesign::squareRootRaisedCosineTaps, RealWidth::Bits64},
    {"rcpulse", filterdesign::raisedCosineTaps, RealWidth::Bits32},
};

// The first three answers are the file names that the tests read back from the scratch directory;
// the parameters follow in the order the program takes them. 17 significant digits let each double
// be read back exactly.
std::string answers(const PulseRequest& r) {
  std::ostringstream s;
  s.precision(17);
  s << "t.lst\ns.sub\nr.rsp\n" << r.FS << "\n" << r.M << "\n" << r.L << "\n" << r.ALPHA << "\n";
  return s.str();
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The rendered field may be padded with blanks, so only its first word is kept, to match the way
// the file is split; a blank rendering gives an empty string.
std::string listDirected(RealWidth width, double x) {
  const std::vector<std::string> w = words(renderListDirected(valueAtWidth(width, x)));
  return w.empty() ? "" : w[0];
}

// For the 32-bit generator the value is narrowed to float first, so that the digits come from the
// 32-bit number.
std::string exponent(RealWidth width, double x) {
  return width == RealWidth::Bits32 ? renderExponent(static_cast<float>(x), 15, 6) : renderExponent(x, 15, 6);
}

TEST(PulseTaps, SameAsTheGeneratorsFiles) {
  // Includes the edge cases: L = 0 gives a single tap and no subfilter values, ALPHA is tried at
  // both 0 and 1, and 16 x 32 reaches the M*L limit of 512 with 1025 taps.
  const PulseRequest cases[] = {
      {1.0, 4, 2, 0.5}, {2400.0, 7, 3, 0.35}, {1000.0, 1, 1, 0.0}, {1.0, 5, 0, 0.5}, {9600.0, 16, 32, 1.0},
  };
  for (const Generator& generator : generators) {
    for (const PulseRequest& r : cases) {
      SCOPED_TRACE(std::string(generator.program) + "\n" + answers(r));
      ScratchDir dir;
      const ProgramRun run = runProgram(generator.program, dir.path(), answers(r));
      ASSERT_EQ(run.exitCode, 0);
      const auto taps = std::make_unique<PulseTaps>(generator.taps(r));
      ASSERT_TRUE(taps->ok) << taps->message;
      EXPECT_EQ(taps->tapCount, 2 * r.M * r.L + 1);

      std::vector<std::string> list;
      // The list holds t and g in turn, one pair per tap, so the order of the two pushes matters.
      for (int k = 0; k < taps->tapCount; ++k) {
        list.push_back(listDirected(generator.width, taps->t[k]));
        list.push_back(listDirected(generator.width, taps->g[k]));
      }
      EXPECT_EQ(list, words(readFile(dir.file("t.lst"))));

      // One "g[i][j] = value;" record per coefficient, subfilter by
      // subfilter.
      std::vector<std::string> subfilters;
      for (const std::string& w : words(readFile(dir.file("s.sub")))) {
        // In such a record only the value ends in a semicolon; a lone semicolon is skipped and the
        // mark is cut off.
        if (w.size() > 1 && w.back() == ';') subfilters.push_back(w.substr(0, w.size() - 1));
      }
      std::vector<std::string> expected;
      EXPECT_EQ(taps->M, r.M);
      // M rows of 2L values hold 2ML coefficients, one fewer than the taps: for M = 4 and L = 2,
      // 16 against 17.
      EXPECT_EQ(taps->subfilterLength, 2 * r.L);
      for (int i = 0; i < taps->M; ++i) {
        for (int j = 0; j < taps->subfilterLength; ++j) {
          // The matrix is stored row by row, so the row length is the stride.
          expected.push_back(words(exponent(generator.width, taps->subfilters[i * taps->subfilterLength + j]))[0]);
        }
      }
      EXPECT_EQ(subfilters, expected);
    }
  }
}

TEST(PulseTaps, RefusalsCarryTheGeneratorsText) {
  struct Case {
    PulseRequest request;
    const char* message;
  } cases[] = {
      {{0.0, 4, 2, 0.5}, "FS MUST BE GREATER THAN 0."},
      {{-1.0, 4, 2, 0.5}, "FS MUST BE GREATER THAN 0."},
      {{1.0, 0, 2, 0.5}, "M MUST BE GREATER THAN 0."},
      {{1.0, 4, -1, 0.5}, "L MUST NOT BE NEGATIVE."},
      {{1.0, 4, 2, 1.5}, "ALPHA MUST BE BETWEEN 0 AND 1."},
      {{1.0, 19, 27, 0.5}, "M*L MUST BE LESS THAN OR EQUAL TO 512."},
      {{1.0, 513, 0, 0.5}, "M MUST BE LESS THAN OR EQUAL TO 512."},
  };
  // The last two rows of the table separate the size limits: 19 x 27 = 513 is one over the
  // product's limit, while M = 513 with L = 0 has a product of 0 and fails on M alone.
  for (const Generator& generator : generators) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(generator.program) + " " + c.message);
      const auto taps = std::make_unique<PulseTaps>(generator.taps(c.request));
      EXPECT_FALSE(taps->ok);
      EXPECT_STREQ(taps->message, c.message);
      EXPECT_EQ(taps->tapCount, 0);
      // The generator shows the same text and asks again, here until the
      // answers run out.
      ScratchDir dir;
      const ProgramRun run = runProgram(generator.program, dir.path(), answers(c.request));
      // The program prints the message after a leading space, which the library's text lacks.
      EXPECT_NE(run.out.find(std::string(" ") + c.message), std::string::npos) << run.out;
    }
  }
}

TEST(PulseTaps, AnOverflowInTheTapsIsReportedNotReturned) {
  // FS at the bottom of the 32-bit range: the raised-cosine generator keeps
  // T = 1/FS in 32 bits, where it overflows.
  const PulseRequest r{1e-45, 4, 2, 0.5};
  // 1e-45 becomes the smallest 32-bit value, about 1.4e-45, and its reciprocal of about 7e44 is
  // far above the 32-bit maximum of about 3.4e38.
  const auto taps = std::make_unique<PulseTaps>(filterdesign::raisedCosineTaps(r));
  EXPECT_FALSE(taps->ok);
  EXPECT_NE(std::string(taps->message).find("FLOATING-POINT ERROR"), std::string::npos);
  // A failed call must not leave a count that invites reading the taps.
  EXPECT_EQ(taps->tapCount, 0);
  ScratchDir dir;
  const ProgramRun run = runProgram("rcpulse", dir.path(), answers(r));
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("overflow"), std::string::npos);
  // Values no typed answer gives.
  EXPECT_FALSE(filterdesign::squareRootRaisedCosineTaps({1e39, 4, 2, 0.5}).ok);
  // 0.0 / 0.0 is NaN, for which both ALPHA < 0 and ALPHA > 1 are false, so a range check of that
  // form would let it through.
  EXPECT_FALSE(filterdesign::squareRootRaisedCosineTaps({1.0, 4, 2, 0.0 / 0.0}).ok);
}

}  // namespace
