// Time of one whole design at the largest length: 400 taps at grid density 8
// (the set-up, every exchange iteration, the coefficient recovery and the
// impulse response). The engine's console records go to /dev/null.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "firdesign/design_filter.h"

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
  std::fflush(stdout);
  const int saved = dup(1);
  const int quiet = open("/dev/null", O_WRONLY);
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare(*design);
    dup2(quiet, 1);
    state.ResumeTiming();
    const EngineOutcome outcome = designFilter(*design);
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

}  // namespace

BENCHMARK_MAIN();
