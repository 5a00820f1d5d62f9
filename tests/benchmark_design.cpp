// Time of one design at the largest length, 400 taps at grid density 8: the
// engine alone (the set-up, every exchange iteration, the coefficient
// recovery and the impulse response, its console records sent to
// /dev/null), and the whole program run with all its outputs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "firdesign/design_filter.h"
#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"
#include "tests/test_support.h"

namespace {

void prepare(FirDesign& design) {
  design = FirDesign{};
  design.pi = static_cast<double>(4.0L * atanl(1.0L));
  design.problem.twoPi = static_cast<double>(2.0L * design.pi);
  DesignSpec& request = design.request;
  request.plotScale = 'L';
  request.samplingFrequency = 8000.0;
  request.filterLength = 400;
  request.filterType = 1;
  request.bandCount = 2;
  request.gridDensity = 8;
  const double edges[] = {0.0, 1000.0, 1100.0, 4000.0};
  for (int j = 1; j <= 4; ++j) request.EDGE[j] = edges[j - 1] / request.samplingFrequency;
  request.totalBandWidth = (request.EDGE[2] - request.EDGE[1]) + (request.EDGE[4] - request.EDGE[3]);
  request.userAmplitude = 'N';
  request.userWeighting = 'N';
  request.desiredValues[1] = 1.0f;
  request.desiredValues[2] = 0.0f;
  request.WT[1] = 1.0f;
  request.WT[2] = 10.0f;
}

void BM_Length400Density8(benchmark::State& state) {
  auto design = std::make_unique<FirDesign>();
  WorkerPool pool(availableThreadCount());
  std::fflush(stdout);
  const int saved = dup(1);
  const int quiet = open("/dev/null", O_WRONLY);
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare(*design);
    dup2(quiet, 1);
    state.ResumeTiming();
    const EngineOutcome outcome = designFilter(*design, pool);
    state.PauseTiming();
    dup2(saved, 1);
    if (outcome != EngineOutcome::Completed) state.SkipWithError("the design did not complete");
    iterations = design->problem.iterationCount;
    state.ResumeTiming();
  }
  close(quiet);
  close(saved);
  state.counters["exchange_iterations"] = iterations;
  state.counters["grid_points"] = design->problem.gridCount;
}

BENCHMARK(BM_Length400Density8)->Unit(benchmark::kMillisecond);

// The whole program as a user runs it: the dialogue, the design, the
// listing with its response table and plot over 0 to half the sampling
// frequency (4001 points), the coefficient file and the response file.
void BM_WholeRunLength400(benchmark::State& state) {
  const std::string answers =
      "p.lst\np.cof\nD\n8000\n0,4000\n400,1,2,8\n0,1000,1100,4000\nN\nN\n1,0\n1,10\nY\np.rsp\n";
  for (auto _ : state) {
    state.PauseTiming();
    ScratchDir dir;
    state.ResumeTiming();
    const ProgramRun run = runProgram("firdesign", dir.path(), answers);
    if (run.exitCode != 0) state.SkipWithError("the run did not end normally");
  }
}

BENCHMARK(BM_WholeRunLength400)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
