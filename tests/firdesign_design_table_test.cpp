// Whole designs as transcripts: each row is a dialogue run through firdesign
// at 8000 Hz (response range 0 to 4000 Hz, linear plot, no response file),
// with the console's deviation lines, one per exchange iteration, and every
// tap of the coefficient file kept in tests/design_table/. The exchange and
// the coefficient recovery fix every digit of these, so a change that still
// converges to some equiripple answer shows here.
//
// The rows cover the three filter types at odd and even lengths, short and
// long filters, and two designs that end at the iteration limit (25 lines,
// no notice). The coefficient recovery takes both paths: unmapped for grids
// from below 0.01 to above 0.49 and for three cosine functions or fewer,
// mapped otherwise, with grids just inside each threshold (hilbert48 starts
// at 0.0125, lowpass28 ends at 0.4875, bandpass6 has three functions).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

struct DesignRow {
  const char* name;     // its expected files: NAME.deviations and NAME.cof
  const char* numbers;  // filter length, type, number of bands, grid density
  const char* edges;    // Hz
  const char* values;
  const char* weights;
  int iterations;  // deviation lines on the console
};

class DesignTable : public ::testing::TestWithParam<DesignRow> {};

TEST_P(DesignTable, DeviationLinesAndTaps) {
  const DesignRow& row = GetParam();
  ScratchDir dir;
  const ProgramRun run = runProgram(
      "firdesign", dir.path(),
      lines({"d.lst", "d.cof", "L", "8000", "0,4000", row.numbers, row.edges, "N", "N", row.values, row.weights, "N"}));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");

  const std::string base = testDataPath(std::string("design_table/") + row.name);
  const std::vector<std::string> expected = splitRecords(crlf(readFile(base + ".deviations")));
  const std::vector<std::string> shown = deviationLines(run.out);
  EXPECT_EQ(static_cast<int>(shown.size()), row.iterations);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(readFile(dir.file("d.cof")), readFile(base + ".cof"));
  // Ending at the iteration limit is silent: the listing starts with its
  // banner, not with a failure notice.
  EXPECT_EQ(readFile(dir.file("d.lst")).substr(0, 72), std::string(70, '*') + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Designs, DesignTable,
    ::testing::Values(DesignRow{"hilbert47", "47,3,1,16", "200,3800", "1", "1", 5},
                      DesignRow{"hilbert11", "11,3,1,16", "200,3800", "1", "1", 3},
                      DesignRow{"hilbert48", "48,3,1,16", "100,4000", "1", "1", 5},
                      DesignRow{"bandpass6", "6,1,3,16", "0,1000,1400,2200,2600,3800", "0,1,0", "10,1,10", 4},
                      DesignRow{"bandpass11", "11,1,3,16", "0,800,1200,2000,2400,4000", "0,1,0", "10,1,10", 8},
                      DesignRow{"lowpass21", "21,1,2,16", "0,1000,1500,3800", "1,0", "1,10", 8},
                      DesignRow{"lowpass28", "28,1,2,16", "0,1300,1500,3900", "1,0", "1,10", 6},
                      DesignRow{"lowpass128", "128,1,2,16", "0,1000,1500,4000", "1,0", "1,10", 14},
                      DesignRow{"lowpass200", "200,1,2,16", "0,1000,1500,4000", "1,0", "1,10", 25},
                      DesignRow{"differentiator33", "33,2,1,16", "0,3600", "0.00025", "1", 6},
                      DesignRow{"differentiator64", "64,2,1,16", "0,3600", "0.00025", "1", 25}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
