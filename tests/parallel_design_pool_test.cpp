// The shared pool: sweeps from many calling threads at once, each item
// once in contiguous blocks; the calling thread works on its own sweep and
// no sweep gets more threads than its items or its work allow; each caller's
// blocks run masked with that caller's rounding, and each caller gets its
// own environment back; a sweep allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "parallel/design_pool.h"

using filterdesign::DesignPool;
using filterdesign::detail::minimumWorkPerThread;

namespace {

// Every allocation of the process, counted while `counting` is set.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

// The replacements pair malloc with free; GCC, seeing both inlined, takes
// the pair for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting.load(std::memory_order_relaxed)) ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr std::int64_t heavyItem = minimumWorkPerThread;  // one thread per item

// Starts `callers` threads that each run body(caller index) and joins them.
template <class Body>
void onCallers(int callers, Body body) {
  std::vector<std::thread> threads;
  for (int c = 0; c < callers; ++c) threads.emplace_back(body, c);
  for (std::thread& t : threads) t.join();
}

TEST(DesignPool, ThreadsForASweepAreBoundedByItsItemsItsWorkAndThePool) {
  DesignPool::Impl pool(4);
  ASSERT_EQ(pool.threadCount(), 4);
  struct Case {
    std::int32_t items;
    std::int64_t cost;
    std::int32_t threads;
  };
  const Case cases[] = {
      {1, heavyItem * 100, 1},   // one item: the caller alone
      {320, 64, 1},              // 20 us of work: no second thread
      {2, heavyItem, 2},         // work for two, two items
      {3, heavyItem, 3},         // never more threads than items
      {100, heavyItem, 5},       // the caller and the four workers
      {100, heavyItem / 2, 5},   // 50 threads' worth, the pool's five
      {4, heavyItem / 2, 2},     // two threads' worth of work
      {1000, INT64_MAX / 2, 5},  // work beyond any count
      {0, heavyItem, 1},         // nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pool.threadsFor(c.items, c.cost), c.threads) << c.items << " items of " << c.cost;
  }
  DesignPool::Impl none(0);
  EXPECT_EQ(none.threadCount(), 0);
  EXPECT_EQ(none.threadsFor(100, heavyItem), 1);
}

// Eight callers at once, sweeps of many sizes: every item once per sweep,
// blocks inside the sweep, the caller running the first block itself, and
// no sweep on more threads than threadsFor allows.
TEST(DesignPool, ConcurrentSweepsEachCoverTheirItemsOnTheirShareOfThreads) {
  DesignPool::Impl pool(4);
  const std::int32_t sizes[] = {1, 2, 3, 5, 17, 64, 257, 1000};
  std::atomic<int> failures{0};
  onCallers(8, [&](int caller) {
    std::vector<int> hits(1000 + caller);
    for (int round = 0; round < 40; ++round) {
      const std::int32_t size = sizes[(round + caller) % 8];
      const std::int32_t first = caller;
      const std::int32_t last = first + size - 1;
      const std::int64_t cost = round % 3 == 0 ? 64 : heavyItem;
      std::fill(hits.begin(), hits.end(), 0);
      std::mutex seen;
      std::set<std::thread::id> threads;
      bool firstByCaller = false;
      bool badBlock = false;
      const std::thread::id self = std::this_thread::get_id();
      auto body = [&](std::int32_t from, std::int32_t to) {
        std::lock_guard<std::mutex> lock(seen);
        threads.insert(std::this_thread::get_id());
        if (from > to || from < first || to > last) badBlock = true;
        if (from == first && std::this_thread::get_id() == self) firstByCaller = true;
        for (std::int32_t i = from; i <= to && !badBlock; ++i) ++hits[static_cast<std::size_t>(i)];
      };
      pool.sweep(first, last, cost, body);
      bool once = true;
      for (std::int32_t i = 0; i < static_cast<std::int32_t>(hits.size()); ++i) {
        once = once && hits[static_cast<std::size_t>(i)] == (i >= first && i <= last ? 1 : 0);
      }
      const bool fair = static_cast<std::int32_t>(threads.size()) <=
                        filterdesign::detail::sweepThreads(size, cost, pool.threadCount() + 1, heavyItem);
      if (badBlock || !once || !firstByCaller || !fair) ++failures;
    }
  });
  EXPECT_EQ(failures.load(), 0);
}

// Two callers with different rounding and traps share the workers at the
// same moment: each block computes with its own caller's rounding, every
// exception masked, at the 64-bit significand; each caller gets its traps,
// flags and rounding back, the blocks' flags discarded.
TEST(DesignPool, EachCallersBlocksRunMaskedWithItsRoundingAndItsEnvironmentComesBack) {
  DesignPool::Impl pool(6);
  const int roundings[] = {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST};
  std::atomic<int> failures{0};
  onCallers(4, [&](int caller) {
    const int rounding = roundings[caller];
    fesetround(rounding);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    feclearexcept(FE_ALL_EXCEPT);
    feraiseexcept(FE_INEXACT);
    std::uint16_t control;
    asm volatile("fnstcw %0" : "=m"(control));
    std::atomic<int> wrong{0};
    auto body = [&](std::int32_t from, std::int32_t to) {
      for (std::int32_t i = from; i <= to; ++i) {
        std::uint16_t blockControl;
        asm volatile("fnstcw %0" : "=m"(blockControl));
        if (fegetround() != rounding || fegetexcept() != 0 || (blockControl & 0x0300) != 0x0300) ++wrong;
        volatile long double zero = 0.0L;
        volatile long double quotient = 1.0L / zero;  // would trap if unmasked
        (void)quotient;
      }
    };
    for (int round = 0; round < 20; ++round) pool.sweep(1, 64, heavyItem, body);
    std::uint16_t after;
    asm volatile("fnstcw %0" : "=m"(after));
    if (wrong.load() != 0 || after != control || fegetround() != rounding ||
        fegetexcept() != (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) || fetestexcept(FE_ALL_EXCEPT) != FE_INEXACT) {
      ++failures;
    }
    fedisableexcept(FE_ALL_EXCEPT);
    fesetround(FE_TONEAREST);
  });
  EXPECT_EQ(failures.load(), 0);
}

// The caller's first block waits until another block has run elsewhere: the
// pool's threads take part in a caller's sweep (bounded, so a fault ends
// the test instead of hanging it).
TEST(DesignPool, WorkersHelpWithACallersSweep) {
  DesignPool::Impl pool(2);
  const std::thread::id self = std::this_thread::get_id();
  std::atomic<int> elsewhere{0};
  auto body = [&](std::int32_t from, std::int32_t) {
    if (std::this_thread::get_id() != self) {
      ++elsewhere;
    } else if (from == 1) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (elsewhere.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    }
  };
  pool.sweep(1, 12, heavyItem, body);
  EXPECT_GT(elsewhere.load(), 0);
}

// With calls registered, the helpers take only the threads the calls leave:
// a pool of four keeps five threads busy at most, the callers among them,
// and none helps once the calls take all five.
TEST(DesignPool, HelpersTakeOnlyTheThreadsTheCallsInProgressLeave) {
  DesignPool::Impl pool(4);
  struct Case {
    int registered, idle;
  };
  for (const Case c : {Case{1, 4}, Case{2, 3}, Case{3, 2}, Case{4, 1}, Case{5, 0}, Case{7, 0}}) {
    const int registered = c.registered;
    SCOPED_TRACE(registered);
    std::vector<std::unique_ptr<DesignPool::Impl::Call>> calls;
    for (int k = 0; k < registered; ++k) calls.push_back(std::make_unique<DesignPool::Impl::Call>(&pool));
    const std::thread::id self = std::this_thread::get_id();
    std::mutex seen;
    std::set<std::thread::id> helpers;
    auto body = [&](std::int32_t, std::int32_t) {
      std::lock_guard<std::mutex> lock(seen);
      if (std::this_thread::get_id() != self) helpers.insert(std::this_thread::get_id());
    };
    // A helper leaves a sweep only when its blocks are all claimed, so the
    // helpers of one sweep are those at work together.
    std::size_t most = 0;
    for (int round = 0; round < 20; ++round) {
      helpers.clear();
      pool.sweep(1, 100, heavyItem, body);
      most = std::max(most, helpers.size());
    }
    EXPECT_LE(static_cast<int>(most), c.idle);
    // A sweep returns once its blocks are done; its helpers count as busy
    // until they have left it, a moment later.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pool.threadsFor(100, heavyItem) != 1 + c.idle && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    EXPECT_EQ(pool.threadsFor(100, heavyItem), 1 + c.idle);
  }
}

// A sweep that starts while the calls take every thread gets help once a
// call ends, without a sweep of its own to wake the pool: the workers join
// what is open when they come free (bounded, so a fault ends the test
// instead of hanging it).
TEST(DesignPool, ThreadsThatComeFreeJoinASweepAlreadyUnderWay) {
  DesignPool::Impl pool(2);
  const std::thread::id self = std::this_thread::get_id();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  {
    // Both workers have started and run a block (each block waits until
    // both have one), so that they are asleep, or on their way to sleep,
    // when the sweep below begins. The caller's own block ends last, so
    // that it never waits for a helper (which would make the next sweeps
    // run alone).
    std::mutex seen;
    std::set<std::thread::id> workers;
    std::atomic<int> othersDone{0};
    auto warmUp = [&](std::int32_t, std::int32_t) {
      for (;;) {
        {
          std::lock_guard<std::mutex> lock(seen);
          if (std::this_thread::get_id() != self) workers.insert(std::this_thread::get_id());
          if (workers.size() == 2 || std::chrono::steady_clock::now() > deadline) break;
        }
        std::this_thread::yield();
      }
      if (std::this_thread::get_id() != self) {
        ++othersDone;
        return;
      }
      // 100 items of three threads' work: 24 blocks, 23 of them for others.
      while (othersDone.load() < 23 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    };
    pool.sweep(1, 100, heavyItem, warmUp);
    ASSERT_EQ(workers.size(), 2u);
  }
  auto calls = std::make_unique<std::unique_ptr<DesignPool::Impl::Call>[]>(3);
  for (int k = 0; k < 3; ++k) calls[k] = std::make_unique<DesignPool::Impl::Call>(&pool);
  ASSERT_EQ(pool.threadsFor(100, heavyItem), 1);
  std::atomic<int> elsewhere{0};
  auto body = [&](std::int32_t from, std::int32_t) {
    if (std::this_thread::get_id() != self) {
      ++elsewhere;
      return;
    }
    if (from != 1) return;
    // The caller's first block: two of the three calls end, leaving both
    // workers free.
    calls[1].reset();
    calls[2].reset();
    while (elsewhere.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  };
  pool.sweep(1, 100, heavyItem, body);
  EXPECT_GT(elsewhere.load(), 0);
}

// A helper that holds its caller up (here one that sits on its block until
// the caller has done every other block, and then for longer still) makes
// the next sweeps run on their callers alone; help comes back after a
// while. Bounded, so that a fault ends the test instead of hanging it.
TEST(DesignPool, AfterAHelperHeldItsCallerUpSweepsRunOnTheirCallersForAWhile) {
  using Clock = std::chrono::steady_clock;
  DesignPool::Impl pool(2);
  const std::thread::id self = std::this_thread::get_id();
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  std::atomic<bool> heldUp{false};
  std::atomic<bool> helperIn{false};
  std::atomic<int> blocksDone{0};
  const auto start = Clock::now();
  auto slowHelper = [&](std::int32_t, std::int32_t) {
    if (std::this_thread::get_id() != self && !heldUp.exchange(true)) {
      helperIn = true;
      // 100 items of three threads' work: 24 blocks, 23 of them for others.
      while (blocksDone.load() < 23 && Clock::now() < deadline) std::this_thread::yield();
      std::this_thread::sleep_for(3 * (Clock::now() - start) + std::chrono::milliseconds(10));
      return;
    }
    // The caller's first block waits for the helper to hold one.
    if (std::this_thread::get_id() == self) {
      while (!helperIn.load() && Clock::now() < deadline) std::this_thread::yield();
    }
    ++blocksDone;
  };
  pool.sweep(1, 100, heavyItem, slowHelper);
  ASSERT_TRUE(heldUp.load());

  // Sweeps run alone (the caller gets all 100 items at once) until one is
  // helped again: its first block then waits for a helper.
  int alone = 0;
  bool helped = false;
  for (int round = 0; round < 1000 && !helped; ++round) {
    std::atomic<bool> elsewhere{false};
    auto body = [&](std::int32_t from, std::int32_t to) {
      if (std::this_thread::get_id() != self) {
        elsewhere = true;
      } else if (from == 1 && to == 100) {
        ++alone;
      } else if (from == 1) {
        while (!elsewhere.load() && Clock::now() < deadline) std::this_thread::yield();
      }
    };
    pool.sweep(1, 100, heavyItem, body);
    helped = elsewhere.load();
  }
  EXPECT_GE(alone, 8);
  EXPECT_TRUE(helped);
}

TEST(DesignPool, SweepsAllocateNothing) {
  DesignPool::Impl pool(4);
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::atomic<int> done{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < 4; ++c) {
    callers.emplace_back([&] {
      std::atomic<long> sum{0};
      auto body = [&](std::int32_t from, std::int32_t to) { sum += to - from + 1; };
      pool.sweep(1, 100, heavyItem, body);  // warm-up
      ++ready;
      while (!go.load()) std::this_thread::yield();
      for (int round = 0; round < 50; ++round) pool.sweep(1, 100, round % 2 == 0 ? heavyItem : 1, body);
      ++done;
    });
  }
  while (ready.load() < 4) std::this_thread::yield();
  allocations = 0;
  counting = true;
  go = true;
  while (done.load() < 4) std::this_thread::yield();
  counting = false;
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(allocations.load(), 0);
}

TEST(DesignPool, PublicPoolCountsItsWorkers) {
  EXPECT_EQ(DesignPool(3).threadCount(), 3);
  EXPECT_EQ(DesignPool(0).threadCount(), 0);
  EXPECT_EQ(DesignPool(-5).threadCount(), 0);
  DesignPool pool(2);
  ASSERT_NE(pool.impl(), nullptr);
  EXPECT_EQ(pool.impl()->threadCount(), 2);
}

}  // namespace
