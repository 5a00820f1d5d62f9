// What the library leaves in its caller's process: after every call, the
// succeeding and the failing ones alike, the floating-point environment
// (x87 control and status words, MXCSR, the enabled traps) and the SIGFPE
// disposition are as before; whatever environment the caller computes in,
// the results are the same bits; and designs on several threads at once
// give what they give one after another.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "library/filter_design.h"

namespace {

using namespace filterdesign;

// What a caller's computation depends on: the x87 control word (masks,
// precision, rounding), MXCSR (masks, flags, rounding, flushing), the raised
// flags and the enabled traps. The rest of fegetenv's record (condition
// codes, register tags, the last instruction's address) belongs to whatever
// x87 instruction ran last.
struct FloatingPointState {
  std::uint16_t x87Control;
  std::uint32_t mxcsr;
  int flags, enabledTraps;
  bool operator==(const FloatingPointState&) const = default;
};

FloatingPointState captureState() {
  fenv_t env;
  fegetenv(&env);
  return {env.__control_word, env.__mxcsr, fetestexcept(FE_ALL_EXCEPT), fegetexcept()};
}

struct SignalState {
  struct sigaction action;
  bool operator==(const SignalState& other) const {
    if (action.sa_sigaction != other.action.sa_sigaction || action.sa_flags != other.action.sa_flags) return false;
    // The kernel's mask is shorter than sigset_t: compare it signal by
    // signal.
    for (int signal = 1; signal < NSIG; ++signal) {
      if (sigismember(&action.sa_mask, signal) != sigismember(&other.action.sa_mask, signal)) return false;
    }
    return true;
  }
};

SignalState captureSignal() {
  SignalState s{};
  sigaction(SIGFPE, nullptr, &s.action);
  return s;
}

DesignRequest request(int length, FilterType type, std::initializer_list<double> edges,
                      std::initializer_list<double> desired, std::initializer_list<double> weights) {
  DesignRequest r;
  r.filterLength = length;
  r.type = type;
  r.bandCount = static_cast<int>(desired.size());
  std::copy(edges.begin(), edges.end(), r.edges);
  std::copy(desired.begin(), desired.end(), r.desired);
  std::copy(weights.begin(), weights.end(), r.weights);
  r.samplingFrequency = 8000;
  return r;
}

// Designs of every kind of end.
const std::vector<DesignRequest>& designs() {
  static const std::vector<DesignRequest> all = {
      request(32, FilterType::Multiband, {0, 1000, 1500, 4000}, {1, 0}, {1, 10}),
      request(160, FilterType::Multiband, {0, 1000, 1200, 4000}, {1, 0}, {1, 10}),  // on the worker pool
      request(31, FilterType::Hilbert, {400, 3600}, {1}, {1}),
      request(20, FilterType::Differentiator, {0, 4000}, {0.00025}, {1}),
      request(21, FilterType::Multiband, {0, 2000, 2000, 4000}, {1, 0}, {1, 1}),     // breaks down
      request(21, FilterType::Multiband, {0, 1000, 1500, 4000}, {1, 0}, {1, 0}),     // weight 0
      request(21, FilterType::Multiband, {1000, 1000}, {1}, {1}),                    // no band width
      request(2, FilterType::Multiband, {0, 1000, 1500, 4000}, {1, 0}, {1, 1}),      // refused
      request(21, FilterType::Multiband, {0, 1000, 1500, 4000}, {1, 0}, {1, 1e39}),  // overflows 32 bits
  };
  return all;
}

const std::vector<PulseRequest> pulses = {{1.0, 4, 2, 0.5}, {0.0, 4, 2, 0.5}, {1e-45, 4, 2, 0.5}};

void expectSameResult(const DesignResult& a, const DesignResult& b) {
  EXPECT_EQ(a.status, b.status);
  EXPECT_STREQ(a.message, b.message);
  EXPECT_EQ(a.tapCount, b.tapCount);
  EXPECT_EQ(std::memcmp(a.taps, b.taps, sizeof a.taps), 0);
  EXPECT_EQ(std::memcmp(&a.deviation, &b.deviation, sizeof a.deviation), 0);
  EXPECT_EQ(std::memcmp(a.bandDeviation, b.bandDeviation, sizeof a.bandDeviation), 0);
  EXPECT_EQ(std::memcmp(a.bandDeviationDb, b.bandDeviationDb, sizeof a.bandDeviationDb), 0);
  EXPECT_EQ(a.extremalCount, b.extremalCount);
  EXPECT_EQ(std::memcmp(a.extremalFrequencies, b.extremalFrequencies, sizeof a.extremalFrequencies), 0);
  EXPECT_EQ(a.iterationCount, b.iterationCount);
  EXPECT_EQ(std::memcmp(a.iterationDeviations, b.iterationDeviations, sizeof a.iterationDeviations), 0);
}

void expectSamePulse(const PulseTaps& a, const PulseTaps& b) {
  EXPECT_EQ(a.ok, b.ok);
  EXPECT_STREQ(a.message, b.message);
  EXPECT_EQ(a.tapCount, b.tapCount);
  EXPECT_EQ(std::memcmp(a.t, b.t, sizeof a.t), 0);
  EXPECT_EQ(std::memcmp(a.g, b.g, sizeof a.g), 0);
  EXPECT_EQ(std::memcmp(a.subfilters, b.subfilters, sizeof a.subfilters), 0);
}

struct Baseline {
  std::vector<std::unique_ptr<DesignResult>> designs;
  std::vector<std::unique_ptr<PulseTaps>> roots, raised;
};

// Every call once, in the default environment.
const Baseline& baseline() {
  static const Baseline b = [] {
    Baseline out;
    for (const DesignRequest& r : designs()) out.designs.push_back(std::make_unique<DesignResult>(designFilter(r)));
    for (const PulseRequest& p : pulses) {
      out.roots.push_back(std::make_unique<PulseTaps>(squareRootRaisedCosineTaps(p)));
      out.raised.push_back(std::make_unique<PulseTaps>(raisedCosineTaps(p)));
    }
    return out;
  }();
  return b;
}

// Runs every call in the current environment: each leaves the environment
// and the SIGFPE disposition as they were and gives the baseline's bits.
void expectEveryCallLeavesTheCallerAsItWas() {
  const Baseline& base = baseline();
  const FloatingPointState before = captureState();
  const SignalState signalBefore = captureSignal();
  for (size_t k = 0; k < designs().size(); ++k) {
    SCOPED_TRACE("design " + std::to_string(k));
    const auto result = std::make_unique<DesignResult>(designFilter(designs()[k]));
    EXPECT_TRUE(captureState() == before);
    EXPECT_TRUE(captureSignal() == signalBefore);
    expectSameResult(*result, *base.designs[k]);
  }
  for (size_t k = 0; k < pulses.size(); ++k) {
    SCOPED_TRACE("pulse " + std::to_string(k));
    const auto root = std::make_unique<PulseTaps>(squareRootRaisedCosineTaps(pulses[k]));
    EXPECT_TRUE(captureState() == before);
    const auto raised = std::make_unique<PulseTaps>(raisedCosineTaps(pulses[k]));
    EXPECT_TRUE(captureState() == before);
    EXPECT_TRUE(captureSignal() == signalBefore);
    expectSamePulse(*root, *base.roots[k]);
    expectSamePulse(*raised, *base.raised[k]);
  }
}

// A caller's environment, set for the scope and put back after.
class CallerEnvironment {
 public:
  explicit CallerEnvironment(const std::function<void()>& set) {
    fegetenv(&saved_);
    set();
  }
  ~CallerEnvironment() { fesetenv(&saved_); }

 private:
  fenv_t saved_;
};

void setX87Control(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }
void setMxcsr(std::uint32_t word) { asm volatile("ldmxcsr %0" : : "m"(word)); }

void trappedFault(int) {
  static const char text[] = "SIGFPE raised inside the library\n";
  (void)!write(2, text, sizeof text - 1);
  _exit(3);
}

TEST(CallerEnvironment, DefaultEnvironment) {
  baseline();
  expectEveryCallLeavesTheCallerAsItWas();
}

TEST(CallerEnvironment, TrapsEnabledWithAHandler) {
  struct sigaction action {
  }, previous{};
  action.sa_handler = trappedFault;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, &previous);
  baseline();
  {
    CallerEnvironment traps([] { feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW); });
    expectEveryCallLeavesTheCallerAsItWas();
  }
  sigaction(SIGFPE, &previous, nullptr);
}

TEST(CallerEnvironment, RoundingPrecisionFlushingAndRaisedFlags) {
  baseline();
  CallerEnvironment odd([] {
    fesetround(FE_UPWARD);
    fenv_t env;
    fegetenv(&env);
    // x87 precision control 53 bits, rounding up; MXCSR flushing to zero
    // and treating subnormals as zero, rounding up.
    setX87Control(static_cast<std::uint16_t>((env.__control_word & ~0x0300) | 0x0200));
    setMxcsr(env.__mxcsr | 0x8040);
    feraiseexcept(FE_INEXACT | FE_DIVBYZERO | FE_UNDERFLOW);
  });
  expectEveryCallLeavesTheCallerAsItWas();
}

TEST(Threads, EightDesignsAtOnceGiveTheSequentialResults) {
  const Baseline& base = baseline();
  constexpr int threadCount = 8;
  std::vector<std::vector<std::unique_ptr<DesignResult>>> results(threadCount);
  std::vector<std::unique_ptr<PulseTaps>> pulseResults(threadCount);
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([t, &results, &pulseResults] {
      // Each thread starts at another design, so different ones overlap.
      const size_t count = designs().size();
      for (size_t i = 0; i < 2 * count; ++i) {
        results[t].push_back(std::make_unique<DesignResult>(designFilter(designs()[(t + i) % count])));
      }
      pulseResults[t] = std::make_unique<PulseTaps>(squareRootRaisedCosineTaps(pulses[0]));
    });
  }
  for (std::thread& thread : threads) thread.join();
  const size_t count = designs().size();
  for (int t = 0; t < threadCount; ++t) {
    for (size_t i = 0; i < 2 * count; ++i) {
      SCOPED_TRACE("thread " + std::to_string(t) + ", call " + std::to_string(i));
      expectSameResult(*results[t][i], *base.designs[(t + i) % count]);
    }
    expectSamePulse(*pulseResults[t], *base.roots[0]);
  }
}

}  // namespace
