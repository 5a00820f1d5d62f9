// Times of the work that dominates a run, each at one thread and at every
// thread the process may use (FIRDESIGN_THREADS, when set, caps "every"):
// - one design at the largest length, 400 taps at grid density 8, the engine
//   alone (set-up, every exchange iteration, the coefficient recovery and
//   the impulse response);
// - the whole firdesign run of that design with a response table from 0 to
//   half the sampling frequency (4001 points) and all its outputs;
// - srrcpulse and rcpulse at M x L = 512, whole runs;
// and, for comparison, the single-thread trig work of that response table
// alone: the sines and cosines of its 4001 points, nothing else.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "benchmarks/length400_request.h"
#include "firdesign/fir_design.h"
#include "io/narrowing.h"
#include "library/design_run.h"
#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"
#include "tests/test_support.h"

using namespace filterdesign::detail;

namespace {

const std::int32_t everyThread = availableThreadCount();

void prepare(FirDesign& design) { prepareLength400Design(design); }

EngineOutcome design400(FirDesign& design, WorkerPool& pool) {
  runDesign(design.request, builtInPointFunctions(design.request), iterationLimit, design.problem, design.shape,
            design.H, design.run, pool);
  return design.run.outcome;
}

void BM_Length400Density8(benchmark::State& state) {
  auto design = std::make_unique<FirDesign>();
  // One pool for all iterations, as a run has one: its threads start in the
  // first iteration only.
  WorkerPool pool(static_cast<std::int32_t>(state.range(0)));
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare(*design);
    state.ResumeTiming();
    if (design400(*design, pool) != EngineOutcome::Completed) state.SkipWithError("the design did not complete");
    iterations = design->problem.iterationCount;
  }
  state.counters["exchange_iterations"] = iterations;
  state.counters["grid_points"] = design->problem.gridCount;
}

BENCHMARK(BM_Length400Density8)->ArgName("threads")->Arg(1)->Arg(everyThread)->Unit(benchmark::kMillisecond);

// The sums of the 400-tap response table on one thread: per point and tap
// pair two extended sines and cosines, as the table forms them.
void BM_ResponseTableTrigWork(benchmark::State& state) {
  auto design = std::make_unique<FirDesign>();
  prepare(*design);
  WorkerPool pool(1);
  if (design400(*design, pool) != EngineOutcome::Completed) state.SkipWithError("the design did not complete");
  const int N = design->request.filterLength;
  const int n = design->problem.cosineCount;
  const float w = round32(design->problem.twoPi);
  const float step = round32(0.5L / 4000.0L);
  for (auto _ : state) {
    float total = 0.0f;
    for (int K = 1; K <= 4001; ++K) {
      const float f = round32(static_cast<long double>(K - 1) * step);
      long double cosineSum = 0.0L, sineSum = 0.0L;
      for (int J = 1; J <= n; ++J) {
        long double sinA, cosA, sinB, cosB;
        sincosl(static_cast<long double>(N - J) * w * f, &sinA, &cosA);
        sincosl(static_cast<long double>(J - 1) * w * f, &sinB, &cosB);
        cosineSum += design->H[J] * (cosA + cosB);
        sineSum += design->H[J] * (sinA + sinB);
      }
      total = round32(total + cosineSum + sineSum);
    }
    benchmark::DoNotOptimize(total);
  }
}

BENCHMARK(BM_ResponseTableTrigWork)->Unit(benchmark::kMillisecond);

// A whole program run as a user makes it, at the thread count given.
void runWhole(benchmark::State& state, const char* program, const std::string& answers) {
  const std::string threads = std::to_string(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    ScratchDir dir;
    setenv("FIRDESIGN_THREADS", threads.c_str(), 1);
    state.ResumeTiming();
    const ProgramRun run = runProgram(program, dir.path(), answers);
    if (run.exitCode != 0) state.SkipWithError("the run did not end normally");
  }
  unsetenv("FIRDESIGN_THREADS");
}

// The dialogue, the design, the listing with its response table and plot
// over 0 to half the sampling frequency (4001 points), the coefficient file
// and the response file.
void BM_WholeRunLength400(benchmark::State& state) {
  runWhole(state, "firdesign",
           "p.lst\np.cof\nD\n8000\n0,4000\n400,1,2,8\n0,1000,1100,4000\nN\nN\n1,0\n1,10\nY\np.rsp\n");
}

BENCHMARK(BM_WholeRunLength400)->ArgName("threads")->Arg(1)->Arg(everyThread)->Unit(benchmark::kMillisecond);

// M 8, L 64: 1025 taps and 5126 response points of 512 cosines each.
void BM_RootRaisedCosine512(benchmark::State& state) {
  runWhole(state, "srrcpulse", "g.lst\ng.sub\ng.rsp\n2400\n8\n64\n0.35\n");
}

BENCHMARK(BM_RootRaisedCosine512)->ArgName("threads")->Arg(1)->Arg(everyThread)->Unit(benchmark::kMillisecond);

void BM_RaisedCosine512(benchmark::State& state) {
  runWhole(state, "rcpulse", "g.lst\ng.sub\ng.rsp\n2400\n8\n64\n0.35\n");
}

BENCHMARK(BM_RaisedCosine512)->ArgName("threads")->Arg(1)->Arg(everyThread)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
