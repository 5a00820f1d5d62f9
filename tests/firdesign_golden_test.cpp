// Whole designs compared byte for byte with listings, coefficient files,
// response files and console transcripts kept in tests/golden/: one per
// filter type, odd and even lengths, linear and dB plot scales.
#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

class Golden : public ::testing::TestWithParam<const char*> {};

TEST_P(Golden, MatchesByteForByte) {
  const std::string name = GetParam();
  const std::string base = testDataPath("golden/" + name);
  ScratchDir dir;
  ProgramRun run = runProgram("firdesign", dir.path(), readFile(base + ".txt"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, readFile(base + ".out"));
  for (const char* extension : {".lst", ".cof", ".rsp"}) {
    EXPECT_EQ(readFile(dir.file(name + extension)), readFile(base + extension)) << name << extension;
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, Golden,
                         ::testing::Values("lowpass11", "lowpass12", "differentiator10", "differentiator11",
                                           "hilbert11", "hilbert12"));

}  // namespace
