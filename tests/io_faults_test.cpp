// Math-function errors and trapped arithmetic faults, inside and outside a
// guarded region, run through io_probe as a process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/io_expected.h"
#include "tests/test_support.h"

using namespace filterdesign::detail;

namespace {

// Drives io_probe as a separate process, since an unguarded math error or arithmetic fault ends
// the program that raises it. A MathCase pairs one probe command with the code and text line its
// report must carry; the parameterized test runs it between two output commands. The Guard tests
// run the same kinds of fault inside a guarded region, where the program must survive them, and
// then check that faults are fatal again once the region is left.
struct MathCase {
  const char* name;
  std::string command;
  const char* code;
  const char* line;
};

class MathErrors : public testing::TestWithParam<MathCase> {};

TEST_P(MathErrors, EndWithTheMathReport) {
  const MathCase& c = GetParam();
  ScratchDir dir;
  // The first put shows that output written before the fault still arrives; the second must not be
  // reached. The exact comparison of the output below covers both.
  ProgramRun run = runProgram("io_probe", dir.path(), "", {"put:-1: BEFORE", c.command, "put:-1: NEVER"});
  EXPECT_EQ(run.out, "BEFORE\r\n");
  EXPECT_EQ(run.err, expectedMathReport(c.code, c.line));
  EXPECT_EQ(run.exitCode, 1);
}

// Codes M6201, M6202 and M6203 come with the name of the math function, while the M61xx codes come
// from trapped arithmetic and name none. Atan2 of the origin is expected as a domain error here,
// although the C library's own atan2 returns a value for it.
INSTANTIATE_TEST_SUITE_P(
    Math, MathErrors,
    testing::Values(MathCase{"LogOfZero", "math:log10:0", "M6202", "log10: SING error"},
                    MathCase{"LogOfNegative", "math:log10:-1", "M6201", "log10: DOMAIN error"},
                    MathCase{"SqrtOfNegative", "math:sqrt:-1e-30", "M6201", "sqrt: DOMAIN error"},
                    MathCase{"PowOverflow", "math:pow:10:5000", "M6203", "pow: OVERFLOW error"},
                    MathCase{"PowNegativeBaseFraction", "math:pow:-8:0.5", "M6201", "pow: DOMAIN error"},
                    MathCase{"PowZeroNegative", "math:pow:0:-1", "M6202", "pow: SING error"},
                    MathCase{"SinOfInfinity", "math:sin:inf", "M6201", "sin: DOMAIN error"},
                    MathCase{"CosOfNan", "math:cos:nan", "M6201", "cos: DOMAIN error"},
                    MathCase{"AtanOfNan", "math:atan:nan", "M6201", "atan: DOMAIN error"},
                    MathCase{"Atan2OfOrigin", "math:atan2:0:0", "M6201", "atan2: DOMAIN error"},
                    MathCase{"FaultInvalid", "fault:invalid", "M6101", "floating-point error: invalid"},
                    MathCase{"FaultDivide", "fault:zero", "M6103", "floating-point error: divide by 0"},
                    MathCase{"FaultOverflow", "fault:overflow", "M6104", "floating-point error: overflow"},
#if !defined(__SANITIZE_ADDRESS__)
                    // The sanitizer build stops an integer division by zero itself.
                    MathCase{"FaultIntegerDivide", "fault:intzero", "M6103", "floating-point error: divide by 0"},
#endif
                    MathCase{"FaultExtendedDivide", "fault:x87zero", "M6103", "floating-point error: divide by 0"},
                    MathCase{"FaultStore32", "fault:store32", "M6104", "floating-point error: overflow"},
                    MathCase{"FaultStore64", "fault:store64", "M6104", "floating-point error: overflow"},
                    MathCase{"FaultTruncate32", "fault:truncate32", "M6101", "floating-point error: invalid"}),
    [](const testing::TestParamInfo<MathCase>& p) { return std::string(p.param.name); });

TEST(Math, ValidArgumentsGiveTheirResults) {
  ScratchDir dir;
  // Arguments next to the error cases: minus zero is not a negative square root argument and keeps
  // its sign, a negative base is valid with a whole exponent, and 2 to the power -1074, the
  // smallest 64-bit denormal, must come back without an underflow report.
  ProgramRun run = runProgram(
      "io_probe", dir.path(), "",
      {"math:log10:1000", "math:sqrt:2.25", "math:sqrt:-0", "math:pow:-1:1", "math:pow:2:-1074", "math:atan2:1:0"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, consoleLines({"3", "1.5", "-0", "-1", "4.9406564584124654e-324", "1.5707963267948966"}));
}

TEST(Guard, FaultsAndMathErrorsInsideMakeItReturnFalse) {
  ScratchDir dir;
  // All nine regions run in one process, so the closing guard:none also shows that the faults
  // before it leave nothing behind that would make a clean region return false.
  ProgramRun run = runProgram("io_probe", dir.path(), "",
                              {"guard:none", "guard:invalid", "guard:zero", "guard:overflow", "guard:x87zero",
                               "guard:log", "guard:store32", "guard:truncate32", "guard:none"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, consoleLines({"guard true", "guard false", "guard false", "guard false", "guard false",
                                   "guard false", "guard false", "guard false", "guard true"}));
}

TEST(Guard, TrapsAreBackAfterTheRegion) {
  // The overflow comes after the guarded region: the guard's result is printed first and the fault
  // then ends the run. One row leaves the region through a fault, the other normally, so both ways
  // out must restore the traps.
  for (const auto& [commands, shown] : std::vector<std::pair<std::string, std::string>>{
           {"guard:zero:overflow", "guard false\r\n"}, {"guard:none:overflow", "guard true\r\n"}}) {
    ScratchDir dir;
    ProgramRun run = runProgram("io_probe", dir.path(), "", {commands});
    EXPECT_EQ(run.out, shown);
    EXPECT_EQ(run.err, expectedMathReport("M6104", "floating-point error: overflow"));
    EXPECT_EQ(run.exitCode, 1);
  }
}

}  // namespace
