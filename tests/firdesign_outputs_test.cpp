// Whole firdesign runs: the listing, the coefficient file and the response
// file, checked against properties that make them right and against the
// edge cases of the response range and the result files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

struct Design {
  std::string scale = "D";
  std::string fs = "8000";
  std::string range = "0,4000";
  std::string numbers;  // length, type, bands, density
  std::string edges;
  std::string values;
  std::string weights;
};

std::string answers(const Design& d, const std::string& tail) {
  return "out.lst\nout.cof\n" + d.scale + "\n" + d.fs + "\n" + d.range + "\n" + d.numbers + "\n" + d.edges +
         "\nN\nN\n" + d.values + "\n" + d.weights + "\n" + tail;
}

double field(const std::string& record, size_t from, size_t width) {
  return std::strtod(record.substr(from, width).c_str(), nullptr);
}

struct Outputs {
  ProgramRun run;
  std::vector<std::string> listing, coefficients, response;
};

Outputs design(const Design& d, const ScratchDir& dir) {
  Outputs o;
  o.run = runProgram("firdesign", dir.path(), answers(d, "Y\nout.rsp\n"));
  o.listing = fileRecords(dir.file("out.lst"));
  o.coefficients = fileRecords(dir.file("out.cof"));
  o.response = fileRecords(dir.file("out.rsp"));
  return o;
}

// The H records of the listing: value and the tap index it mirrors to.
struct HRecord {
  int j;
  double value;
  int k;
  bool negated;
};

std::vector<HRecord> impulseRecords(const std::vector<std::string>& listing) {
  std::vector<HRecord> records;
  int j = 0;
  for (const auto& r : listing) {
    if (r.size() < 36 || r.compare(0, 15, "             H(") != 0) continue;
    if (r.find("=  0.0") != std::string::npos) continue;  // the literal centre tap
    ++j;
    HRecord h{j, field(r, 21, 15), 0, r.find("= -H(") != std::string::npos};
    h.k = std::atoi(r.substr(r.rfind('(') + 1).c_str());
    records.push_back(h);
  }
  return records;
}

struct Case {
  const char* name;
  Design design;
};

class WholeDesign : public ::testing::TestWithParam<Case> {};

// The coefficient file lists every tap: the listing's H values, then the
// mirror with the sign of the symmetry, and the ABSOLUTE column of the table
// is the magnitude of the response those taps give.
TEST_P(WholeDesign, FilesAgreeWithTheListing) {
  ScratchDir dir;
  const Design& d = GetParam().design;
  Outputs o = design(d, dir);
  ASSERT_EQ(o.run.exitCode, 0) << o.run.out << o.run.err;
  const int N = std::atoi(d.numbers.c_str());
  const double fs = std::atof(d.fs.c_str());

  ASSERT_EQ(o.coefficients.size(), static_cast<size_t>(N + 1));
  EXPECT_EQ(std::atoi(o.coefficients[0].c_str()), N);
  std::vector<double> taps;
  for (size_t i = 1; i < o.coefficients.size(); ++i) {
    ASSERT_EQ(o.coefficients[i].size(), 23u);
    taps.push_back(std::strtod(o.coefficients[i].c_str(), nullptr));
  }
  std::vector<HRecord> h = impulseRecords(o.listing);
  ASSERT_EQ(h.size(), static_cast<size_t>((N + 1) / 2 - ((N % 2 == 1 && h.size() && h[0].negated) ? 1 : 0)));
  for (const HRecord& r : h) {
    EXPECT_EQ(r.k, N + 1 - r.j);
    EXPECT_EQ(taps[r.j - 1], r.value) << "tap " << r.j;
    EXPECT_EQ(taps[N - r.j], r.negated ? -r.value : r.value) << "mirror of tap " << r.j;
  }
  if (N % 2 == 1 && h[0].negated) {
    EXPECT_EQ(taps[N / 2], 0.0);
  }

  double tapSum = 0.0;
  for (double t : taps) tapSum += std::fabs(t);
  const double tolerance = N * std::ldexp(1.0, -23) * tapSum;
  int rows = 0;
  for (const auto& r : o.listing) {
    if (r.size() != 66 || r.compare(20, 8, "        ") != 0) continue;  // a table row
    const double f = field(r, 0, 20) / fs;
    std::complex<double> sum = 0.0;
    for (int n = 0; n < N; ++n) sum += taps[n] * std::polar(1.0, -2.0 * M_PI * f * n);
    EXPECT_NEAR(field(r, 28, 15), std::abs(sum), tolerance + 1e-9) << r;
    ++rows;
  }
  EXPECT_GT(rows, 50);
}

INSTANTIATE_TEST_SUITE_P(
    Types, WholeDesign,
    ::testing::Values(Case{"LowpassEven", {"D", "8000", "0,4000", "32,1,2,16", "0,1000,1500,4000", "1,0", "1,10"}},
                      Case{"BandpassOdd",
                           {"L", "8000", "0,4000", "41,1,3,16", "0,800,1200,2000,2400,4000", "0,1,0", "10,1,10"}},
                      Case{"DifferentiatorEven", {"L", "8000", "0,4000", "32,2,1,16", "0,4000", "0.00025", "1"}},
                      Case{"DifferentiatorOdd", {"D", "8000", "0,4000", "31,2,1,16", "0,3800", "0.00025", "1"}},
                      Case{"HilbertOdd", {"L", "8000", "0,4000", "31,3,1,16", "200,3800", "1", "1"}},
                      Case{"HilbertEven", {"D", "8000", "0,4000", "30,3,1,16", "200,4000", "1", "1"}}),
    [](const auto& param) { return std::string(param.param.name); });

// The plotted lines of the listing (every second point from the first): R
// for a rule row, O for an open row.
std::string plotRows(const std::vector<std::string>& listing) {
  std::string rows;
  bool plot = false;
  for (const std::string& record : listing) {
    if (plot && record.size() >= 68) rows += record.substr(9, 58).find('-') != std::string::npos ? 'R' : 'O';
    if (record.rfind("    F    ", 0) == 0) plot = true;
  }
  return rows;
}

// Points from FSTART to FSTOP, every one in the response file, every second
// in the table. Lengths 11, 32 and 33 over 0 to half the sampling frequency
// give 201, 320 and 331 points. A range is cut only where its count would
// pass 4001: 80020 Hz divides to 4001.9999 steps (4001 points, no message),
// 80021 Hz to 4002.05. Rule rows are drawn on the first plotted line, every
// fifth after it and the last when the count is odd.
TEST(ResponseRange, PointCountsCutsAndRuleRows) {
  struct {
    const char* numbers;  // length, type, bands, density
    const char* range;
    size_t points;
    const char* last;  // frequency of the last point
    bool cut;
    const char* plotRows = nullptr;
  } cases[] = {
      {"11,1,2,16", "0,4000", 201, "4000.000", false},
      {"32,1,2,16", "0,4000", 320, "3987.500", false},
      {"33,1,2,16", "0,4000", 331, "4000.000", false},
      {"11,1,2,16", "0,80020", 4001, "80000.000", false},
      {"11,1,2,16", "0,80021", 4001, "80000.000", true},
      {"250,1,2,2", "0,8000", 4001, "6400.000", true},
      {"11,1,2,16", "0,100", 6, "100.000", false, "ROO"},
      {"11,1,2,16", "0,120", 7, "120.000", false, "ROOR"},
      {"11,1,2,16", "0,440", 23, "440.000", false, "ROOOOROOOORR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.numbers) + " over " + c.range);
    ScratchDir dir;
    Outputs o = design({"D", "8000", c.range, c.numbers, "0,1000,2000,4000", "1,0", "1,1"}, dir);
    ASSERT_EQ(o.run.exitCode, 0) << o.run.err;
    ASSERT_EQ(o.response.size(), c.points);
    EXPECT_EQ(o.response.back().substr(0, 21), std::string(21 - std::string(c.last).size(), ' ') + c.last);
    EXPECT_EQ(o.run.out.find(" RESPONSE RANGE TOO WIDE - ONLY 4001 POINTS COMPUTED") != std::string::npos, c.cut);
    if (c.plotRows != nullptr) {
      EXPECT_EQ(plotRows(o.listing), c.plotRows);
    }
  }
}

// A lower-case scale answer is the upper-case one: the same transcript,
// listing (plot scale and heading included) and response file.
TEST(PlotScale, LowerCaseAnswersActAsUpperCase) {
  for (const char* scale : {"l", "d"}) {
    SCOPED_TRACE(scale);
    const std::string upper(1, static_cast<char>(scale[0] - 'a' + 'A'));
    ScratchDir lowerDir, upperDir;
    Outputs lower = design({scale, "8000", "0,4000", "11,1,2,16", "0,1000,2000,4000", "1,0", "1,1"}, lowerDir);
    Outputs same = design({upper, "8000", "0,4000", "11,1,2,16", "0,1000,2000,4000", "1,0", "1,1"}, upperDir);
    ASSERT_EQ(lower.run.exitCode, 0) << lower.run.err;
    EXPECT_EQ(lower.run.out, same.run.out);
    EXPECT_EQ(lower.listing, same.listing);
    EXPECT_EQ(lower.response, same.response);
  }
}

TEST(ResponseRange, StopBelowStartGivesHeadingsAndAnEmptyFile) {
  ScratchDir dir;
  Outputs o = design({"D", "8000", "3000,1000", "11,1,2,16", "0,1000,2000,4000", "1,0", "1,1"}, dir);
  ASSERT_EQ(o.run.exitCode, 0) << o.run.err;
  EXPECT_TRUE(o.response.empty());
  ASSERT_GE(o.listing.size(), 3u);
  EXPECT_EQ(o.listing[o.listing.size() - 3],
            std::string(16, ' ') + "F" + std::string(17, ' ') + "ABSOLUTE" + std::string(19, ' ') + "DB");
  EXPECT_EQ(o.listing[o.listing.size() - 2], "");
  EXPECT_EQ(o.listing.back(), std::string(4, ' ') + "F" + std::string(70, ' ') + "DB");
}

TEST(ResponseRange, EqualStartAndStopGiveOnePointAndNoRow) {
  ScratchDir dir;
  Outputs o = design({"L", "8000", "1000,1000", "11,1,2,16", "0,1000,2000,4000", "1,0", "1,1"}, dir);
  ASSERT_EQ(o.run.exitCode, 0) << o.run.err;
  ASSERT_EQ(o.response.size(), 1u);
  EXPECT_EQ(o.response[0].substr(0, 21), "             1000.000");
}

TEST(ResponseRange, HugeStopIsCutNotConverted) {
  ScratchDir dir;
  Outputs o = design({"D", "8000", "0,1E30", "11,1,2,16", "0,1000,2000,4000", "1,0", "1,1"}, dir);
  ASSERT_EQ(o.run.exitCode, 0) << o.run.err;
  EXPECT_EQ(o.response.size(), 4001u);
}

// FSTART and FSTOP are divided by the sampling frequency in extended
// precision before they are stored in 32 bits: with this sampling frequency
// a quotient formed in 64 bits rounds to the neighbouring 32-bit value, and
// the row at 100.396 Hz shows another response.
TEST(ResponseRange, StartAndStopAreDividedInExtendedPrecision) {
  ScratchDir dir;
  Outputs o = design({"L", "799.9996662141285", "100,110", "101,1,2,16", "0,99.2,100.8,399.99", "1,0", "1,1"}, dir);
  ASSERT_EQ(o.run.exitCode, 0) << o.run.err;
  std::vector<std::string> rows;
  for (const std::string& record : o.listing) {
    if (record.rfind("             100.396 ", 0) == 0) rows.push_back(record);
  }
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], "             100.396             .401656900           -7.922895000");
}

TEST(BandTable, FiveBandsMakeTwoGroups) {
  ScratchDir dir;
  Outputs o = design(
      {"D", "10000", "0,5000", "61,1,5,16", "0,500,1000,1500,2000,2500,3000,3500,4000,5000", "0,1,0,1,0", "1,1,1,1,1"},
      dir);
  ASSERT_EQ(o.run.exitCode, 0) << o.run.err;
  // Each band appears once: four in the first group, the fifth alone.
  std::vector<std::string> headings, lowerEdges;
  for (const auto& r : o.listing) {
    if (r.find("BAND  ") != std::string::npos && r.find("BANDPASS") == std::string::npos) headings.push_back(r);
    if (r.rfind("  LOWER BAND EDGE", 0) == 0) lowerEdges.push_back(r);
  }
  EXPECT_EQ(headings,
            (std::vector<std::string>{"                        BAND  1       BAND  2       BAND  3       BAND  4",
                                      "                        BAND  5"}));
  EXPECT_EQ(lowerEdges,
            (std::vector<std::string>{"  LOWER BAND EDGE      .0000000  1000.0000000  2000.0000000  3000.0000000",
                                      "  LOWER BAND EDGE  4000.0000000"}));
}

TEST(ImpulseResponse, IndicesFrom100OverflowTheirField) {
  ScratchDir dir;
  Outputs o = design({"D", "8000", "0,4000", "210,1,2,8", "0,1000,1200,4000", "1,0", "1,1"}, dir);
  ASSERT_EQ(o.run.exitCode, 0) << o.run.err;
  int overflowed = 0;
  for (const auto& r : o.listing)
    if (r.rfind("             H(**) = ", 0) == 0) ++overflowed;
  EXPECT_EQ(overflowed, 6);  // j = 100 .. 105
}

TEST(ResultFiles, ExistingCoefficientFileIsReportedAfterTheListing) {
  ScratchDir dir;
  writeFile(dir.file("out.cof"), "keep\r\n");
  Design d{"D", "8000", "0,4000", "11,1,2,16", "0,1000,2000,4000", "1,0", "1,1"};
  ProgramRun run = runProgram("firdesign", dir.path(), answers(d, "Y\nout.rsp\n"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.rfind("\r\nrun-time error F6415: OPEN(out.cof)\r\n- ", 0), 0u) << run.err;
  EXPECT_EQ(readFile(dir.file("out.cof")), "keep\r\n");
  const std::string listing = readFile(dir.file("out.lst"));
  EXPECT_NE(listing.find("EXTREMAL FREQUENCIES"), std::string::npos);
  EXPECT_NE(listing.find("\r\n    F    "), std::string::npos);
  EXPECT_FALSE(fileExists(dir.file("out.rsp")));
}

// An existing file and a symbolic link to no file are both existing names.
TEST(ResultFiles, ExistingResponseFileNameIsAskedAgain) {
  ScratchDir dir;
  writeFile(dir.file("taken.rsp"), "x");
  ASSERT_EQ(symlink("nowhere.rsp", dir.file("dangling.rsp").c_str()), 0);
  Design d{"D", "8000", "0,4000", "11,1,2,16", "0,1000,2000,4000", "1,0", "1,1"};
  ProgramRun run = runProgram("firdesign", dir.path(), answers(d, "y\ntaken.rsp\ndangling.rsp\nnew.rsp\n"));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string ask = " ENTER FILENAME: ";
  const std::string refused = " \a\r\nFILE ALREADY EXISTS. USE ANOTHER NAME.";
  const std::string tail = "PLOTTING THE FREQUENCY RESPONSE\r\n\r\nCREATE (FREQ,RESPONSE) FILE (Y OR N)? " + ask +
                           refused + "\r\n" + ask.substr(1) + refused + "\r\n" + ask.substr(1) + "\r\n";
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
  EXPECT_EQ(readFile(dir.file("taken.rsp")), "x");
  EXPECT_FALSE(fileExists(dir.file("nowhere.rsp")));
  EXPECT_EQ(splitRecords(readFile(dir.file("new.rsp"))).size(), 201u);
}

TEST(ResultFiles, AnyAnswerButYesStops) {
  for (const char* answer : {"n", "N", "", "x"}) {
    ScratchDir dir;
    Design d{"D", "8000", "0,4000", "11,1,2,16", "0,1000,2000,4000", "1,0", "1,1"};
    ProgramRun run = runProgram("firdesign", dir.path(), answers(d, std::string(answer) + "\n"));
    EXPECT_EQ(run.exitCode, 0) << answer;
    const std::string tail =
        "PLOTTING THE FREQUENCY RESPONSE\r\n\r\nCREATE (FREQ,RESPONSE) FILE (Y OR N)? \r\nStop - Program "
        "terminated.\r\n\r\n";
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << answer;
    EXPECT_EQ(splitRecords(readFile(dir.file("out.cof"))).size(), 12u);
  }
}

TEST(ResultFiles, ListingOnAFullDeviceIsAWriteFailure) {
  ScratchDir dir;
  Design d{"D", "8000", "0,4000", "11,1,2,16", "0,1000,2000,4000", "1,0", "1,1"};
  std::string input = answers(d, "n\n");
  input.replace(0, 7, "/dev/full");
  ProgramRun run = runProgram("firdesign", dir.path(), input);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.rfind("\r\nrun-time error F6422: WRITE(/dev/full)\r\n- ", 0), 0u) << run.err;
}

// Under a 4 KB limit on file sizes the 9 KB listing fails at the write that
// would pass it: a WRITE report naming the listing and exit code 1, not an
// end by signal. The listing keeps the 4096 bytes written before, the
// console all it was given, and the coefficient file is never created.
TEST(ResultFiles, ListingPastTheFileSizeLimitIsAWriteFailure) {
  ScratchDir dir;
  const std::string base = testDataPath("golden/lowpass11");
  ProgramRun run = runProgram("firdesign", dir.path(), readFile(base + ".txt"), {}, 4096);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "\r\nrun-time error F6421: WRITE(lowpass11.lst)\r\n- write failed (device error)\r\n");
  const std::string listing = readFile(base + ".lst");
  ASSERT_GT(listing.size(), 4096u);
  EXPECT_EQ(readFile(dir.file("lowpass11.lst")), listing.substr(0, 4096));
  EXPECT_NE(run.out.find("CALCULATING IMPULSE RESPONSE"), std::string::npos);
  EXPECT_EQ(readFile(base + ".out").rfind(run.out, 0), 0u) << run.out;
  EXPECT_FALSE(fileExists(dir.file("lowpass11.cof")));
}

}  // namespace
