// The programs give the same bytes at one thread and at four: standard
// output, standard error, the exit code and every file, for whole designs,
// generator runs and runs that end in a fault part-way (in the exchange, in
// the response table, in the plot after the table).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/test_support.h"

namespace {

struct Outcome {
  ProgramRun run;
  std::map<std::string, std::string> files;  // name -> contents
};

Outcome runAtThreads(const std::string& program, const std::string& answers, const char* threads) {
  ScratchDir dir;
  setenv("FIRDESIGN_THREADS", threads, 1);
  Outcome outcome;
  outcome.run = runProgram(program, dir.path(), answers);
  unsetenv("FIRDESIGN_THREADS");
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    outcome.files[entry.path().filename().string()] = readFile(entry.path().string());
  }
  return outcome;
}

struct Case {
  const char* name;
  const char* program;
  std::string answers;
  int exitCode;
  const char* shows;  // a text the run writes to standard output or error
};

std::string design(const std::string& scale, const std::string& sampling, const std::string& range,
                   const std::string& shape, const std::string& edges, const std::string& values,
                   const std::string& weights) {
  return "p.lst\np.cof\n" + scale + "\n" + sampling + "\n" + range + "\n" + shape + "\n" + edges + "\nN\nN\n" + values +
         "\n" + weights + "\nY\np.rsp\n";
}

std::string pulse(const std::string& fs, const std::string& m, const std::string& l, const std::string& alpha) {
  return "g.lst\ng.sub\ng.rsp\n" + fs + "\n" + m + "\n" + l + "\n" + alpha + "\n";
}

// Sampling frequency and band edges of a lowpass whose last response point,
// near the largest 32-bit real in Hz, overflows when converted back to Hz.
const std::string hugeSampling = "1.0007401368999999e+35";
const std::string hugeEdges = "0,1.2509251711249999e+34,1.8763877566875e+34,4.90362667081e+34";

const Case cases[] = {
    {"Lowpass32", "firdesign", design("D", "8000", "0,4000", "32,1,2,16", "0,1000,1500,4000", "1,0", "1,10"), 0, ""},
    {"Bandpass41", "firdesign",
     design("D", "8000", "0,4000", "41,1,3,16", "0,800,1200,2000,2400,4000", "0,1,0", "10,1,10"), 0, ""},
    {"Hilbert31", "firdesign", design("L", "8000", "0,4000", "31,3,1,16", "200,3800", "1", "1"), 0, ""},
    {"Differentiator32", "firdesign", design("L", "8000", "0,4000", "32,2,1,16", "0,4000", "0.00025", "1"), 0, ""},
    {"Lowpass400Density8", "firdesign", design("D", "8000", "0,4000", "400,1,2,8", "0,1000,1100,4000", "1,0", "1,10"),
     0, ""},
    {"OddLength201Linear", "firdesign", design("L", "8000", "500,3500", "201,1,2,8", "0,1500,1700,4000", "1,0", "1,3"),
     0, ""},
    {"TableCutTo4001Points", "firdesign", design("D", "8000", "0,8000", "300,1,2,4", "0,1000,1200,4000", "1,0", "1,1"),
     0, "ONLY 4001 POINTS"},
    {"EmptyTable", "firdesign", design("D", "8000", "3000,1000", "32,1,2,16", "0,1000,1500,4000", "1,0", "1,10"), 0,
     ""},
    // Every magnitude exactly 0 on a linear plot: the plot divides 0 by 0
    // at its first point, after the table.
    {"PlotOfZeroResponse", "firdesign", design("L", "8000", "0,0", "32,2,1,16", "0,4000", "0.00025", "1"), 1,
     "floating-point error: invalid"},
    // The last point of the table overflows in Hz: the rows before it are
    // listed, nothing after.
    {"TableFaultsAtItsLastPoint", "firdesign",
     design("D", hugeSampling, "3.4027e38,3.4028234e38", "32,1,2,16", hugeEdges, "1,0", "1,10"), 1,
     "floating-point error: overflow"},
    // Desired values near the largest 32-bit real: a weighted error the
    // search reads overflows after the first deviation line; at 200 taps the
    // errors are computed ahead on the pool.
    {"ExchangeFaultsInItsSearch", "firdesign",
     design("L", "8000", "0,4000", "200,1,2,8", "0,1000,1200,4000", "0,3e38", "1,1"), 0, "BROKE DOWN"},
    {"ExchangeBreaksDown", "firdesign", design("L", "8000", "0,4000", "32,1,2,16", "0,1000,1500,4000", "0,3e38", "1,1"),
     0, "BROKE DOWN"},
    {"ExchangeBreaksDownLater", "firdesign",
     design("L", "8000", "0,4000", "32,1,2,16", "0,1000,1500,4000", "0,1e38", "1,1"), 0, "BROKE DOWN"},
    {"RootRaisedCosine512", "srrcpulse", pulse("2400", "8", "64", "0.35"), 0, ""},
    {"RaisedCosine512", "rcpulse", pulse("2400", "8", "64", "0.35"), 0, ""},
    {"RootRaisedCosineSmall", "srrcpulse", pulse("2400", "4", "2", "0.5"), 0, ""},
    // The extra 1 Hz of the raised-cosine table at a small step: three
    // batches of points.
    {"RaisedCosineManyPoints", "rcpulse", pulse("0.01", "2", "2", "0.35"), 0, ""},
};

class OneAndFourThreads : public testing::TestWithParam<Case> {};

TEST_P(OneAndFourThreads, EveryByteTheSame) {
  const Case& c = GetParam();
  const Outcome one = runAtThreads(c.program, c.answers, "1");
  const Outcome four = runAtThreads(c.program, c.answers, "4");
  EXPECT_EQ(one.run.exitCode, c.exitCode);
  EXPECT_NE((one.run.out + one.run.err).find(c.shows), std::string::npos) << one.run.out << one.run.err;
  EXPECT_EQ(four.run.exitCode, one.run.exitCode);
  EXPECT_EQ(four.run.out, one.run.out);
  EXPECT_EQ(four.run.err, one.run.err);
  ASSERT_EQ(four.files.size(), one.files.size());
  for (const auto& [name, contents] : one.files) {
    const auto other = four.files.find(name);
    ASSERT_NE(other, four.files.end()) << name;
    EXPECT_TRUE(other->second == contents) << name << " differs";
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, OneAndFourThreads, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
