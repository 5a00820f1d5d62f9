// The response file where the response is exactly zero: srrcpulse takes the
// logarithm of zero (the math error report, the file complete up to the
// point before), rcpulse takes that of its 1.0E-6 floor.
#include "pulse/pulse_response.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "io/units.h"
#include "parallel/worker_pool.h"
#include "pulse/pulse_design.h"
#include "pulse/pulse_program.h"
#include "pulse/pulse_shapes.h"
#include "tests/test_support.h"

using namespace filterdesign::detail;

namespace {

// Three taps g(-1) = g(1) = 0.5, g(0) = 1 give the response 1 + cos(theta),
// 2 at 0 Hz. With M 2 and FS 15 the step is 1 Hz exactly, and T is set so
// that theta reaches pi at the last point, f = 15 Hz, where the rounded sum
// is -0.5 and the response exactly 0.
void writeResponseReachingZero(const PulseProgram& program, const std::string& folder) {
  if (chdir(folder.c_str()) != 0) _exit(3);
  char name[] = "pulse_response_test";
  char* argv[] = {name, nullptr};
  startRuntime(1, argv);
  openUnit(program.responseUnit, "zero.rsp", OpenStatus::Default);

  PulseDesign design;
  design.FS = 15.0F;
  design.M = 2;  // two samples per baud over three taps
  design.halfSpan = 1;
  design.tapCount = 3;
  const long double pi = 3.14159265358979323846264338327950288L;
  if (program.width == RealWidth::Bits64) {
    design.symbolPeriod = static_cast<double>(pi / (15.0L * pi32));
  } else {
    design.symbolPeriod = static_cast<float>(pi / static_cast<float>(15.0L * pi32));
  }
  TapArray g;
  g.at(-1) = 0.5;
  g.at(0) = 1.0;
  g.at(1) = 0.5;
  WorkerPool pool(4, 1);  // every sweep spread over the threads
  writePulseResponse(program, design, g, pool);
  endProgram();
}

TEST(PulseResponseDeathTest, ExactlyZeroResponseIsTheLogarithmsSingularity) {
  ScratchDir dir;
  EXPECT_EXIT(writeResponseReachingZero(rootRaisedCosineProgram, dir.path()), ::testing::ExitedWithCode(1),
              "run-time error M6202: MATH\r\n- log10: SING error\r\n");
  const std::vector<std::string> records = splitRecords(readFile(dir.file("zero.rsp")));
  ASSERT_EQ(records.size(), 15u);
  EXPECT_EQ(records.back().substr(0, 16), "       14.000000");
}

TEST(PulseResponseDeathTest, ZeroResponseTakesTheFloorInRaisedCosine) {
  ScratchDir dir;
  EXPECT_EXIT(writeResponseReachingZero(raisedCosineProgram, dir.path()), ::testing::ExitedWithCode(0), "");
  const std::string contents = readFile(dir.file("zero.rsp"));
  // -120 dB for the floor, relative to 20*log10(2) at 0 Hz.
  EXPECT_EQ(splitRecords(contents).size(), 17u);  // the extra 1 Hz adds the point at 16 Hz
  EXPECT_NE(contents.find("\r\n       15.000000     -126.020600\r\n       16.000000"), std::string::npos);
}

}  // namespace
