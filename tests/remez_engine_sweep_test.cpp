// An engine sweep runs its body on the calling thread directly only where a
// pool's sweep would change nothing: too little work for a second thread,
// the calling thread's environment that of a block, no fault flag raised.
// Everywhere else it goes through the pool, which isolates the blocks'
// flags and may let threads join the sweep.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>

#include "remez/engine_sweep.h"
#include "remez/fault_flags.h"

using namespace filterdesign::detail;

namespace {

// A pool that gives `threads` threads and counts the sweeps handed to it.
class CountingPool final : public SweepPool {
 public:
  explicit CountingPool(std::int32_t threads) : threads_(threads) {}
  std::int32_t threadsFor(std::int32_t, std::int64_t) const override { return threads_; }
  void sweep(std::int32_t first, std::int32_t last, std::int64_t, BlockBody body, void* context) override {
    ++sweeps;
    body(context, first, last);
  }
  int sweeps = 0;

 private:
  std::int32_t threads_;
};

void setX87Control(std::uint16_t control) { asm volatile("fldcw %0" : : "m"(control)); }

struct EnvironmentCase {
  const char* what;
  void (*change)();      // applied inside a masked region
  std::int32_t threads;  // the pool's answer to threadsFor
  std::int64_t itemCost;
  bool direct;  // the body runs without the pool
};

TEST(EngineSweep, RunsDirectlyOnlyWhereThePoolWouldChangeNothing) {
  const EnvironmentCase cases[] = {
      {"the engine's region, one thread", [] {}, 1, 1, true},
      {"an inexact result raised: no fault", [] { std::feraiseexcept(FE_INEXACT | FE_UNDERFLOW); }, 1, 1, true},
      {"rounding upward: a block keeps it", [] { std::fesetround(FE_UPWARD); }, 1, 1, true},
      {"two threads", [] {}, 2, 1, false},
      {"work for two threads, none free now", [] {}, 1, minimumWorkPerThread, false},
      {"an overflow raised", [] { std::feraiseexcept(FE_OVERFLOW); }, 1, 1, false},
      {"an invalid operation raised", [] { std::feraiseexcept(FE_INVALID); }, 1, 1, false},
      {"a division by zero raised", [] { std::feraiseexcept(FE_DIVBYZERO); }, 1, 1, false},
      {"53-bit significands", [] { setX87Control(0x027F); }, 1, 1, false},
      {"the invalid operation trapped", [] { setX87Control(0x037E); }, 1, 1, false},
  };
  for (const EnvironmentCase& c : cases) {
    SCOPED_TRACE(c.what);
    MaskedRegion masked;
    c.change();
    CountingPool pool(c.threads);
    int items = 0;
    auto body = [&](std::int32_t first, std::int32_t last) { items += last - first + 1; };
    engineSweep(pool, 3, 9, c.itemCost, body);
    EXPECT_EQ(items, 7);
    EXPECT_EQ(pool.sweeps, c.direct ? 0 : 1);
  }
}

}  // namespace
