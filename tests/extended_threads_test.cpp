// The extended path's sweeps on threads: every item of a sweep is computed
// alone, so the design is the same, bit for bit, on the calling thread, on
// threads of the call's own, on a shared pool and from several calling
// threads at once.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "library/extended_design.h"

namespace {

using filterdesign::Band;
using filterdesign::Design;
using filterdesign::DesignOptions;
using filterdesign::FilterSpec;

FilterSpec longLowpass() {
  FilterSpec s;
  s.numtaps = 801;
  s.bands = {Band::constant(0, 0.05, 1), Band::constant(0.06, 0.5, 0, 10)};
  return s;
}

TEST(ExtendedThreads, OwnThreadsGiveTheSameBits) {
  const Design alone = filterdesign::designExtended(longLowpass());
  ASSERT_TRUE(alone.converged()) << alone.message;
  DesignOptions options;
  options.threads = 4;
  const Design threaded = filterdesign::designExtended(longLowpass(), options);
  EXPECT_EQ(threaded.taps, alone.taps);
  EXPECT_EQ(threaded.certificate.upper, alone.certificate.upper);
  EXPECT_EQ(threaded.iterationDeviations, alone.iterationDeviations);
}

// Short enough for the grid's Chebyshev table, long enough for its sweeps
// to go to the workers.
TEST(ExtendedThreads, TheTableSweepsGiveTheSameBitsOnThreads) {
  FilterSpec s;
  s.numtaps = 125;
  s.bands = {Band::constant(0, 0.1, 1), Band::constant(0.15, 0.5, 0, 3)};
  DesignOptions one;
  one.threads = 1;
  const Design alone = filterdesign::designExtended(s, one);
  ASSERT_TRUE(alone.converged()) << alone.message;
  DesignOptions options;
  options.threads = 4;
  const Design threaded = filterdesign::designExtended(s, options);
  EXPECT_EQ(threaded.taps, alone.taps);
  EXPECT_EQ(threaded.certificate.upper, alone.certificate.upper);
  EXPECT_EQ(threaded.iterationDeviations, alone.iterationDeviations);
}

TEST(ExtendedThreads, ConcurrentCallsGiveTheSameBits) {
  const Design alone = filterdesign::designExtended(longLowpass());
  std::vector<Design> results(4);
  std::vector<std::thread> callers;
  for (std::size_t i = 0; i < results.size(); ++i) {
    callers.emplace_back([&results, i] {
      DesignOptions options;
      options.threads = 2;
      results[i] = filterdesign::designExtended(longLowpass(), options);
    });
  }
  for (std::thread& caller : callers) caller.join();
  for (const Design& d : results) EXPECT_EQ(d.taps, alone.taps);
}

TEST(ExtendedThreads, ASharedPoolGivesTheSameBitsToConcurrentCalls) {
  const Design alone = filterdesign::designExtended(longLowpass());
  filterdesign::DesignPool pool(4);
  std::vector<Design> results(3);
  std::vector<std::thread> callers;
  for (std::size_t i = 0; i < results.size(); ++i) {
    callers.emplace_back([&results, &pool, i] {
      DesignOptions options;
      options.pool = &pool;
      results[i] = filterdesign::designExtended(longLowpass(), options);
    });
  }
  for (std::thread& caller : callers) caller.join();
  for (const Design& d : results) {
    EXPECT_EQ(d.taps, alone.taps);
    EXPECT_EQ(d.certificate.upper, alone.certificate.upper);
  }
}

}  // namespace
