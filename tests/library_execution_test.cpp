// Where designFilter runs: the same bits on the calling thread, on threads
// of its own and on a pool that eight calling threads share at once; and a
// call on a thread with a small stack, within the stack the header states.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "library/extended_design.h"
#include "library/filter_design.h"

namespace {

using filterdesign::DesignPool;
using filterdesign::DesignRequest;
using filterdesign::DesignResult;
using filterdesign::DesignStatus;
using filterdesign::ExecutionOptions;
using filterdesign::FilterType;

DesignRequest request(std::int32_t length, FilterType type, std::vector<double> edges, std::vector<double> desired,
                      std::vector<double> weights, std::int32_t density = 16) {
  DesignRequest r;
  r.filterLength = length;
  r.type = type;
  r.bandCount = static_cast<std::int32_t>(desired.size());
  for (std::size_t j = 0; j < edges.size(); ++j) r.edges[j] = edges[j];
  for (std::size_t b = 0; b < desired.size(); ++b) {
    r.desired[b] = desired[b];
    r.weights[b] = weights[b];
  }
  r.gridDensity = density;
  return r;
}

// Small and large designs of every type, and outcomes without a design.
std::vector<DesignRequest> designs() {
  return {
      request(31, FilterType::Multiband, {0, 0.1, 0.2, 0.5}, {1, 0}, {1, 1}),
      request(301, FilterType::Multiband, {0, 0.1, 0.12, 0.5}, {1, 0}, {1, 1}),
      request(400, FilterType::Multiband, {0, 0.125, 0.1375, 0.5}, {1, 0}, {1, 10}, 8),
      request(32, FilterType::Multiband, {0, 0.3, 0.35, 0.5}, {0, 1}, {1, 1}),
      request(121, FilterType::Multiband, {0, 0.1, 0.15, 0.25, 0.3, 0.5}, {0, 1, 0}, {10, 1, 10}),
      request(200, FilterType::Differentiator, {0, 0.4}, {1}, {1}),
      request(251, FilterType::Hilbert, {0.02, 0.48}, {1}, {1}),
      request(400, FilterType::Multiband, {0, 0.2, 0.2, 0.5}, {1, 0}, {1, 1}),       // no transition band
      request(31, FilterType::Multiband, {0, 0.001, 0.002, 0.003}, {1, 0}, {1, 1}),  // no design
  };
}

bool sameResult(const DesignResult& a, const DesignResult& b) {
  return a.status == b.status && std::memcmp(a.message, b.message, sizeof a.message) == 0 && a.tapCount == b.tapCount &&
         std::memcmp(a.taps, b.taps, sizeof a.taps) == 0 &&
         std::memcmp(&a.deviation, &b.deviation, sizeof a.deviation) == 0 && a.bandCount == b.bandCount &&
         std::memcmp(a.bandDeviation, b.bandDeviation, sizeof a.bandDeviation) == 0 &&
         std::memcmp(a.bandDeviationDb, b.bandDeviationDb, sizeof a.bandDeviationDb) == 0 &&
         a.extremalCount == b.extremalCount &&
         std::memcmp(a.extremalFrequencies, b.extremalFrequencies, sizeof a.extremalFrequencies) == 0 &&
         a.iterationCount == b.iterationCount &&
         std::memcmp(a.iterationDeviations, b.iterationDeviations, sizeof a.iterationDeviations) == 0;
}

TEST(DesignExecution, SameBitsOnTheCallingThreadOnOwnThreadsAndOnASharedPool) {
  const std::vector<DesignRequest> cases = designs();
  std::vector<std::unique_ptr<DesignResult>> expected;
  for (const DesignRequest& r : cases) {
    expected.push_back(std::make_unique<DesignResult>(filterdesign::designFilter(r, ExecutionOptions{nullptr, 1})));
  }
  EXPECT_EQ(expected[0]->status, DesignStatus::Converged);
  EXPECT_EQ(expected[8]->tapCount, 0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(sameResult(*std::make_unique<DesignResult>(filterdesign::designFilter(cases[i])), *expected[i]));
    EXPECT_TRUE(
        sameResult(*std::make_unique<DesignResult>(filterdesign::designFilter(cases[i], ExecutionOptions{nullptr, 4})),
                   *expected[i]));
  }

  // Eight callers, each through every design in its own order, on one pool.
  DesignPool pool(6);
  std::vector<int> mismatches(8, 0);
  std::vector<std::thread> callers;
  for (int c = 0; c < 8; ++c) {
    callers.emplace_back([&, c] {
      for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::size_t i = (k + static_cast<std::size_t>(c)) % cases.size();
        const auto result =
            std::make_unique<DesignResult>(filterdesign::designFilter(cases[i], ExecutionOptions{&pool, 0}));
        if (!sameResult(*result, *expected[i])) ++mismatches[static_cast<std::size_t>(c)];
      }
    });
  }
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(mismatches, std::vector<int>(8, 0));
}

// A call on a thread whose whole stack is 32 KiB (the thread's own records
// included), its result on the heap: the stack the call touches, measured
// from the pattern it overwrites, stays within designStackBytes, whether
// the call runs on threads of its own or on a shared pool.
struct SmallStackCall {
  DesignRequest request;
  DesignPool* pool = nullptr;
  std::unique_ptr<DesignResult> result;
  std::uintptr_t frame = 0;  // an address in the thread's first frame
};

void* callDesign(void* argument) {
  auto* call = static_cast<SmallStackCall*>(argument);
  volatile char marker = 0;
  call->frame = reinterpret_cast<std::uintptr_t>(&marker);
  call->result.reset(new DesignResult(filterdesign::designFilter(call->request, ExecutionOptions{call->pool, 0})));
  return nullptr;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

TEST(DesignExecution, ACallNeedsAtMostTheStatedStack) {
  // The sanitizers widen every frame; there the call only has to succeed.
  constexpr std::size_t stackSize = sanitized ? 256 * 1024 : 32 * 1024;
  constexpr unsigned char pattern = 0xA5;
  DesignPool pool(3);
  for (DesignPool* shared : {static_cast<DesignPool*>(nullptr), &pool}) {
    for (const DesignRequest& r : designs()) {
      SCOPED_TRACE(r.filterLength);
      void* stack = std::aligned_alloc(4096, stackSize);
      ASSERT_NE(stack, nullptr);
      std::memset(stack, pattern, stackSize);
      pthread_attr_t attributes;
      pthread_attr_init(&attributes);
      // The thread sanitizer does not take a stack from its caller: it gets
      // a stack of the size instead, and nothing is measured.
      if (sanitized) {
        pthread_attr_setstacksize(&attributes, stackSize);
      } else {
        pthread_attr_setstack(&attributes, stack, stackSize);
      }
      SmallStackCall call{r, shared, nullptr, 0};
      pthread_t thread;
      ASSERT_EQ(pthread_create(&thread, &attributes, callDesign, &call), 0);
      pthread_join(thread, nullptr);
      pthread_attr_destroy(&attributes);
      ASSERT_NE(call.result, nullptr);
      EXPECT_TRUE(sameResult(*call.result, *std::make_unique<DesignResult>(filterdesign::designFilter(r))));
      const auto* bytes = static_cast<const unsigned char*>(stack);
      std::size_t untouched = 0;
      while (untouched < stackSize && bytes[untouched] == pattern) ++untouched;
      const std::uintptr_t deepest = reinterpret_cast<std::uintptr_t>(stack) + untouched;
      if (!sanitized) {
        EXPECT_LE(call.frame - deepest, static_cast<std::uintptr_t>(filterdesign::designStackBytes));
      }
      std::free(stack);
    }
  }
}

}  // namespace
