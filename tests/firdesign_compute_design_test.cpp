// The failure-to-converge notice that the program writes into its listing
// when the exchange's deviation stopped growing.
#include <gtest/gtest.h>

#include <string>

#include "firdesign/compute_design.h"
#include "io/units.h"
#include "tests/engine_fixture.h"

using namespace filterdesign::detail;

namespace {

// The notice goes to unit 6, which is connected to a scratch file here, so the empty console
// output checks that no part of it leaks there.
TEST(NonConvergenceNotice, GoesToTheListingUnit) {
  ScratchDir dir;
  const std::string listing = dir.file("notice.lst");
  ChildRun run = runInChild([&] {
    openUnit(6, listing, OpenStatus::New);
    // The first argument is the unit and the second the iteration count, which the expected text
    // shows as 7 behind three blanks.
    reportNonConvergence(6, 7);
    // Closed inside the child, so the listing is complete before the parent reads it back.
    closeAllUnits();
  });
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(readFile(listing), crlf(" ************ FAILURE TO CONVERGE **********\n"
                                    " PROBABLE CAUSE IS MACHINE ROUNDING ERROR\n"
                                    " NUMBER OF ITERATIONS =   7\n"
                                    " IF THE NUMBER OF ITERATIONS EXCEEDS 3,\n"
                                    " THE DESIGN MAY BE CORRECT. CHECK FREQUENCY RESPONSE.\n"));
}

}  // namespace
