// The two user-defined hooks, which end the run with their notice.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "firdesign/user_hooks.h"
#include "tests/engine_fixture.h"

using namespace filterdesign::detail;

namespace {

// Each case calls its hook inside a child process, because the hook ends the process it runs in;
// the parent then compares the exit code and everything the child wrote.
TEST(UserHooks, EachWritesItsNoticeAndStops) {
  struct Case {
    bool amplitude;
    const char* notice;
  } cases[] = {{true, "NO USER DEFINED AMPLITUDE RESPONSE IS AVAILABLE"},
               {false, "NO USER DEFINED WEIGHTING FUNCTION IS AVAILABLE"}};
  for (const Case& c : cases) {
    ChildRun run = runInChild([&] {
      // Plain values to bind to the hook's parameters; no expectation below depends on them.
      float f = 0.1f, dv[11] = {}, wt[11] = {};
      std::int32_t band = 1, stateB = 0;
      double fs = 1.0, stateA = 0.0;
      bool first = true;
      if (c.amplitude) {
        userAmplitudeHook(f, dv, wt, band, fs, stateA, stateB, first);
      } else {
        userWeightHook(f, dv, wt, band, fs, stateA, stateB, first);
      }
    });
    // A missing user function counts as a normal stop, not as an error exit.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, std::string(c.notice) + "\r\nStop - Program terminated.\r\n\r\n");
  }
}

}  // namespace
