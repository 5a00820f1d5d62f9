// The worker pool: every item once in contiguous blocks, the masked
// environment inside a sweep and the caller's restored after it, the flags
// of one point, small work kept on the calling thread, and the thread count
// setting.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cfenv>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "parallel/thread_count.h"
#include "parallel/worker_environment.h"
#include "parallel/worker_pool.h"

using namespace filterdesign::detail;

namespace {

constexpr std::int64_t heavyItem = minimumWorkPerThread;  // one thread per item

int processThreadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  }
  return -1;
}

// The control word holds the x87 exception masks, precision and rounding together, so comparing
// two readings checks all three at once. Reading it with fnstcw changes nothing.
std::uint16_t x87Control() {
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  return control;
}

// Both ends of the range are part of the sweep, so a last below first, as in {4, 3, 2}, means no
// items at all.
struct CoverCase {
  std::int32_t threads, first, last;
};

class SweepCover : public testing::TestWithParam<CoverCase> {};

// One pool serves three sweeps in a row, so each item in range must end at 3 and each one outside
// at 0. An item skipped in one round or run twice shows up as another count.
TEST_P(SweepCover, EveryItemOnceInContiguousBlocks) {
  const CoverCase c = GetParam();
  WorkerPool pool(c.threads);
  // The indices go up to 1999, the largest last among the cases. The counters are atomic because
  // blocks may run on several threads at once.
  std::vector<std::atomic<int>> hits(2000);
  std::atomic<int> badBlocks{0};
  auto body = [&](std::int32_t from, std::int32_t to) {
    if (from > to || from < c.first || to > c.last) ++badBlocks;
    for (std::int32_t i = from; i <= to; ++i) ++hits[static_cast<std::size_t>(i)];
  };
  for (int round = 0; round < 3; ++round) pool.sweep(c.first, c.last, heavyItem, body);
  EXPECT_EQ(badBlocks.load(), 0);
  for (std::int32_t i = 0; i < 2000; ++i) {
    EXPECT_EQ(hits[static_cast<std::size_t>(i)].load(), i >= c.first && i <= c.last ? 3 : 0) << "item " << i;
  }
}

// The cases cover a pool of one, a single item, three items for four threads, an empty range, a
// range that ends at the last counter and one that starts at item 0.
INSTANTIATE_TEST_SUITE_P(Counts, SweepCover,
                         testing::Values(CoverCase{1, 1, 1000}, CoverCase{4, 1, 1000}, CoverCase{4, 5, 5},
                                         CoverCase{4, 10, 12}, CoverCase{4, 3, 2}, CoverCase{16, 1, 1999},
                                         CoverCase{3, 0, 4}));

TEST(SweepEnvironment, BlocksRunMaskedWithTheCallersRoundingAndTheCallerGetsItsOwnBack) {
  WorkerPool pool(4);
  // The test changes the environment of the thread that runs it. Without the restore at the end,
  // later tests on this thread would inherit the traps and the upward rounding.
  fenv_t saved;
  fegetenv(&saved);
  fesetround(FE_UPWARD);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  // Inexact is not among the enabled traps, so raising it only sets its flag. The flag marks the
  // caller's state: it must still be set after the sweep, with no other flag beside it.
  feraiseexcept(FE_INEXACT);
  const std::uint16_t callerControl = x87Control();

  std::atomic<int> wrongRounding{0}, trapsEnabled{0}, wrongPrecision{0};
  auto body = [&](std::int32_t from, std::int32_t to) {
    for (std::int32_t i = from; i <= to; ++i) {
      if (fegetround() != FE_UPWARD) ++wrongRounding;
      if (fegetexcept() != 0) ++trapsEnabled;
      // Bits 8 and 9 are the precision control; both set select the 64-bit significand.
      if ((x87Control() & 0x0300) != 0x0300) ++wrongPrecision;
      // The volatile divisor keeps the division from being worked out at compile time, so it
      // really runs in the block's environment.
      volatile long double zero = 0.0L;
      volatile long double quotient = 1.0L / zero;  // would trap if unmasked
      (void)quotient;
    }
  };
  pool.sweep(1, 64, heavyItem, body);
  EXPECT_EQ(wrongRounding.load(), 0);
  EXPECT_EQ(trapsEnabled.load(), 0);
  EXPECT_EQ(wrongPrecision.load(), 0);
  EXPECT_EQ(x87Control(), callerControl);
  EXPECT_EQ(fegetexcept(), FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  EXPECT_EQ(fetestexcept(FE_ALL_EXCEPT), FE_INEXACT);  // the block's divide flag discarded
  EXPECT_EQ(fegetround(), FE_UPWARD);
  fesetenv(&saved);
}

TEST(SweepEnvironment, ExtendedPrecisionEvenWhenTheCallerRoundsTo53Bits) {
  WorkerPool pool(2);
  std::uint16_t control = x87Control();
  const std::uint16_t saved = control;
  // Clears both precision bits and sets the upper one, which selects 53 bits: 0x037F, for
  // instance, becomes 0x027F. Masks and rounding stay as they were.
  control = static_cast<std::uint16_t>((control & ~0x0300) | 0x0200);
  asm volatile("fldcw %0" : : "m"(control));
  std::atomic<int> extended{0};
  auto body = [&](std::int32_t from, std::int32_t to) {
    for (std::int32_t i = from; i <= to; ++i) {
      volatile long double third = 1.0L / 3.0L;
      if (third != static_cast<long double>(static_cast<double>(third))) ++extended;
    }
  };
  pool.sweep(1, 8, heavyItem, body);
  asm volatile("fldcw %0" : : "m"(saved));
  EXPECT_EQ(extended.load(), 8);
}

TEST(FaultFlags, OnlyTheTrappedKindsOfThePointItself) {
  WorkerPool pool(4);
  // Blocks write different elements, which separate threads may do without a lock; a vector<bool>
  // would pack neighbours into shared bytes. Element 0 is outside the sweep and keeps its -1.
  std::vector<int> flagged(9, -1);
  auto body = [&](std::int32_t from, std::int32_t to) {
    for (std::int32_t i = from; i <= to; ++i) {
      volatile long double x = 1.0L;
      volatile float stored = 0.0F;
      switch (i) {
        case 2: x = x / 0.0L; break;                               // divide by zero
        case 4: stored = static_cast<float>(x * 1.0E39L); break;   // overflow at the store
        case 5: x = (x - x) / (x - x); break;                      // invalid
        case 7: stored = static_cast<float>(x * 1.0E-50L); break;  // underflow: not a fault
        default: x = x / 3.0L; break;                              // inexact only
      }
      (void)stored;
      // The flags are taken after each item, not once per block. Items 3 and 6 follow a fault and
      // must give 0, so a flag left over from items 2 or 5 in the same block would fail the test.
      flagged[static_cast<std::size_t>(i)] = takeFaultFlags() ? 1 : 0;
    }
  };
  pool.sweep(1, 8, heavyItem, body);
  EXPECT_EQ(flagged, (std::vector<int>{-1, 0, 1, 0, 1, 1, 0, 0, 0}));
}

TEST(SmallWork, StaysOnTheCallingThreadAndStartsNothing) {
  // Counted before the pool is built, so the later comparison also covers the constructor and the
  // threadsFor calls.
  const int before = processThreadCount();
  WorkerPool pool(8);
  EXPECT_EQ(pool.threadsFor(320, 64), 1);
  EXPECT_EQ(pool.threadsFor(1, heavyItem * 100), 1);
  EXPECT_EQ(pool.threadsFor(100, heavyItem), 8);
  EXPECT_EQ(pool.threadsFor(3, heavyItem), 3);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> elsewhere{0};
  auto body = [&](std::int32_t from, std::int32_t to) {
    for (std::int32_t i = from; i <= to; ++i) {
      if (std::this_thread::get_id() != caller) ++elsewhere;
    }
  };
  pool.sweep(1, 320, 64, body);
  EXPECT_EQ(elsewhere.load(), 0);
  EXPECT_EQ(processThreadCount(), before);
  pool.sweep(1, 100, heavyItem, body);  // starts the pool's threads, once
  // A sanitizer may start a thread of its own beside the first one.
  const int started = processThreadCount();
  // A pool of eight counts the calling thread, so the first large sweep adds seven.
  EXPECT_GE(started, before + 7);
  EXPECT_LE(started, before + 8);
  pool.sweep(1, 100, heavyItem, body);
  EXPECT_EQ(processThreadCount(), started);
}

// How many threads a sweep gets: one per minimumWork of its work, rounded
// down (no second thread until there is work for two), never more than its
// items or the pool's threads. The sweep runs on at most that many threads,
// a sweep of one on the calling thread alone.
TEST(SweepThreads, OnePerMinimumOfWorkAndNoMoreThanItsItems) {
  // With a minimum of 1000, 10 items of cost 199 make 1990, work for one thread, while cost 200
  // makes 2000, work for two. The row {2000, 0, 2} shows that a cost of 0 counts as 1.
  constexpr std::int64_t minimum = 1000;
  struct Case {
    std::int32_t items;
    std::int64_t itemCost;
    std::int32_t threads;
  } cases[] = {
      {10, 199, 1},          {10, 200, 2},          {10, 299, 2},          {10, 300, 3},          {1999, 1, 1},
      {2000, 1, 2},          {2000, 0, 2},          {2, minimum * 100, 2}, {3, minimum * 100, 3}, {7, minimum * 100, 7},
      {9, minimum * 100, 8}, {1, minimum * 100, 1}, {100000, 1000, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + " items of cost " + std::to_string(c.itemCost));
    WorkerPool pool(8, minimum);
    EXPECT_EQ(pool.threadsFor(c.items, c.itemCost), c.threads);
    std::mutex seenMutex;
    std::set<std::thread::id> seen;
    auto body = [&](std::int32_t, std::int32_t) {
      std::lock_guard<std::mutex> lock(seenMutex);
      seen.insert(std::this_thread::get_id());
    };
    pool.sweep(1, c.items, c.itemCost, body);
    // Only an upper limit can be checked, since a thread that runs no block never enters the set.
    EXPECT_LE(static_cast<std::int32_t>(seen.size()), c.threads);
    if (c.threads == 1) {
      EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});
    }
  }
}

TEST(ThreadCount, SettingOrTheCpusTheProcessMayUse) {
  cpu_set_t cpus;
  ASSERT_EQ(sched_getaffinity(0, sizeof cpus, &cpus), 0);
  // The affinity mask may allow fewer CPUs than the machine has, so the expected count comes from
  // the mask.
  const int usable = CPU_COUNT(&cpus);
  const char* saved = getenv("FIRDESIGN_THREADS");
  // Copied because the setenv and unsetenv calls below may invalidate the pointer from getenv.
  // Afterwards that pointer is only compared with null, to tell an unset variable from an empty
  // one.
  const std::string keep = saved != nullptr ? saved : "";
  struct Case {
    const char* setting;
    int expected;
  };
  // A setting counts only if the whole text is a positive number, so "4x" is not read as 4. The
  // values 4294967297 and 18446744073709551617 are 2^32 + 1 and 2^64 + 1, which would both wrap to
  // 1 thread.
  const Case cases[] = {{"1", 1},
                        {"3", 3},
                        {"0", usable},
                        {"-2", usable},
                        {"4x", usable},
                        {"", usable},
                        {"100000", maxPoolThreads},
                        // Past 32 and 64 bits a whole number still asks for
                        // more threads than the pool takes; it never wraps.
                        {"4294967297", maxPoolThreads},
                        {"18446744073709551617", maxPoolThreads},
                        {"99999999999999999999999999999999999999", maxPoolThreads},
                        {"0004", 4},
                        {nullptr, usable}};
  for (const Case& c : cases) {
    if (c.setting == nullptr) {
      unsetenv("FIRDESIGN_THREADS");
    } else {
      setenv("FIRDESIGN_THREADS", c.setting, 1);
    }
    EXPECT_EQ(availableThreadCount(), c.expected) << (c.setting ? c.setting : "(unset)");
  }
  if (saved != nullptr) {
    setenv("FIRDESIGN_THREADS", keep.c_str(), 1);
  } else {
    unsetenv("FIRDESIGN_THREADS");
  }
}

}  // namespace
