// A response table whose sums overflow part-way: the points are computed on
// the worker pool, and the fault must still end the run at the first
// overflowing point, after the rows before it, at any number of threads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>

#include "firdesign/fir_design.h"
#include "firdesign/frequency_response.h"
#include "io/units.h"
#include "parallel/worker_pool.h"
#include "tests/test_support.h"

using namespace filterdesign::detail;

namespace {

// Three taps, the outer two 2.0E38: the magnitude 4.0E38 |cos 2 pi f| is 0
// at a quarter of the sampling frequency and overflows 32 bits from
// f = 0.4125 (point 66 of a table from 0.25 to 0.5) on.
void listOverflowingTable(std::int32_t threads, const std::string& folder) {
  if (chdir(folder.c_str()) != 0) _exit(3);
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, 1);
  char name[] = "firdesign_response_faults_test";
  char* argv[] = {name, nullptr};
  startRuntime(1, argv);
  openUnit(listingUnit, "t.lst", OpenStatus::New);

  auto design = std::make_unique<FirDesign>();
  design->request.filterLength = 3;
  design->request.samplingFrequency = 8000.0;
  design->request.FSTART = 0.25f;
  design->request.FSTOP = 0.5f;
  design->request.plotScale = 'D';
  design->shape.antisymmetric = 0;
  design->shape.oddLength = 1;
  design->problem.cosineCount = 2;
  design->problem.twoPi = static_cast<double>(8.0L * atanl(1.0L));
  design->H[1] = 2.0E38f;
  design->H[2] = 1.0f;
  // Every sweep spread over all threads, however small.
  WorkerPool pool(threads, 1);
  evaluateFrequencyResponse(*design, pool);
  endProgram();
}

int rowCount(const std::string& listing) {
  int rows = 0;
  for (size_t at = 0; (at = listing.find(".000", at)) != std::string::npos; ++at) ++rows;
  return rows;
}

TEST(ResponseTableDeathTest, OverflowPartWayEndsAtTheSamePointOnEveryThreadCount) {
  ScratchDir one, four;
  const char* report = "run-time error M6104: MATH\r\n- floating-point error: overflow\r\n";
  EXPECT_EXIT(listOverflowingTable(1, one.path()), testing::ExitedWithCode(1), report);
  EXPECT_EXIT(listOverflowingTable(4, four.path()), testing::ExitedWithCode(1), report);
  const std::string listing = readFile(one.file("t.lst"));
  EXPECT_EQ(readFile(four.file("t.lst")), listing);
  // Rows for points 2, 4, ..., 64; the last at 0.4075 x 8000 Hz.
  EXPECT_EQ(rowCount(listing), 32);
  EXPECT_NE(listing.find("            3260.000"), std::string::npos);
  EXPECT_EQ(listing.find("            3300.000"), std::string::npos);
}

}  // namespace
