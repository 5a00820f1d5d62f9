// Times of the library's exact path as its callers use it:
// - a 31-tap lowpass (0 to 0.1 and 0.2 to 0.5, weights 1 and 1) on the
//   calling thread alone, one designFilter call per iteration; the median of
//   the repetitions is the figure to read;
// - 301-tap lowpass designs from one calling thread and from eight at once,
//   all on one shared DesignPool of every CPU but one: the same work, 8 x
//   `designs` designs, and the speed-up of eight callers over one (counter
//   eight_over_one), against the same eight callers each on the calling
//   thread alone (counter eight_alone_over_one_alone);
// - the same on the extended path (designExtended), the default of the
//   Python module, whose speed-up of eight callers over one on the shared
//   pool is the one its threads see;
// - the whole firdesign run of the 400-tap design at grid density 8 with a
//   one-point response table, at every thread.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "library/extended_design.h"
#include "library/filter_design.h"
#include "parallel/thread_count.h"
#include "tests/test_support.h"

namespace {

using filterdesign::DesignPool;
using filterdesign::DesignRequest;
using filterdesign::DesignResult;
using filterdesign::ExecutionOptions;

DesignRequest lowpass(std::int32_t length, double passEdge, double stopEdge) {
  DesignRequest r;
  r.filterLength = length;
  r.bandCount = 2;
  r.edges[0] = 0.0;
  r.edges[1] = passEdge;
  r.edges[2] = stopEdge;
  r.edges[3] = 0.5;
  r.desired[0] = 1.0;
  r.desired[1] = 0.0;
  r.weights[0] = 1.0;
  r.weights[1] = 1.0;
  return r;
}

void BM_ExactLowpass31(benchmark::State& state) {
  const DesignRequest request = lowpass(31, 0.1, 0.2);
  auto result = std::make_unique<DesignResult>();
  for (auto _ : state) {
    *result = filterdesign::designFilter(request, ExecutionOptions{nullptr, 1});
    benchmark::DoNotOptimize(result->taps[0]);
  }
  if (result->status != filterdesign::DesignStatus::Converged) state.SkipWithError("the design did not converge");
}

BENCHMARK(BM_ExactLowpass31)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Wall time of `callers` threads each making `designs` 301-tap designs with
// `execution`.
double designsOnCallers(int callers, int designs, const ExecutionOptions& execution) {
  const DesignRequest request = lowpass(301, 0.1, 0.12);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < callers; ++c) {
    threads.emplace_back([&] {
      auto result = std::make_unique<DesignResult>();
      for (int d = 0; d < designs; ++d) *result = filterdesign::designFilter(request, execution);
    });
  }
  for (std::thread& t : threads) t.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same work, 8 x `designs` designs, from one caller and from eight at
// once, on the shared pool (`shared`) and each on its calling thread alone
// (`alone`); only the eight callers on the pool are timed, and the counters
// give the speed-ups. `onCallers(callers, designs, options)` makes the
// designs and returns their wall time.
template <typename Options>
void timeEightCallersAgainstOne(benchmark::State& state, double (*onCallers)(int, int, const Options&),
                                const Options& shared, const Options& alone) {
  const int designs = static_cast<int>(state.range(0));
  double one = 0, eight = 0, oneAlone = 0, eightAlone = 0;
  for (auto _ : state) {
    state.PauseTiming();
    one += onCallers(1, 8 * designs, shared);
    oneAlone += onCallers(1, 8 * designs, alone);
    eightAlone += onCallers(8, designs, alone);
    state.ResumeTiming();
    eight += onCallers(8, designs, shared);
  }
  state.counters["one_caller_s"] = one / static_cast<double>(state.iterations());
  state.counters["eight_over_one"] = one / eight;
  state.counters["eight_alone_over_one_alone"] = oneAlone / eightAlone;
  state.counters["eight_over_one_alone"] = oneAlone / eight;
}

void BM_SharedPool301(benchmark::State& state) {
  const std::int32_t workers = filterdesign::detail::availableThreadCount() - 1;
  DesignPool pool(workers < 0 ? 0 : workers);
  const ExecutionOptions shared{&pool, 0};
  const ExecutionOptions alone{nullptr, 1};
  timeEightCallersAgainstOne(state, designsOnCallers, shared, alone);
}

BENCHMARK(BM_SharedPool301)->ArgName("designs")->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

// Wall time of `callers` threads each making `designs` extended-path 301-tap
// lowpass designs (edges a little apart, as a caller's would be) with
// `options`.
double extendedDesignsOnCallers(int callers, int designs, const filterdesign::DesignOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < callers; ++c) {
    threads.emplace_back([&, c] {
      for (int d = 0; d < designs; ++d) {
        const double edge = 0.1 + 0.002 * ((c * designs + d) % 10);
        filterdesign::FilterSpec filterSpec;
        filterSpec.numtaps = 301;
        filterSpec.bands = {filterdesign::Band::constant(0.0, edge, 1.0, 1.0),
                            filterdesign::Band::constant(edge + 0.03, 0.5, 0.0, 10.0)};
        const filterdesign::Design design = filterdesign::designExtended(filterSpec, options);
        benchmark::DoNotOptimize(design.deviation);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SharedPoolExtended301(benchmark::State& state) {
  const std::int32_t workers = filterdesign::detail::availableThreadCount() - 1;
  DesignPool pool(workers < 0 ? 0 : workers);
  filterdesign::DesignOptions shared;
  shared.pool = &pool;
  filterdesign::DesignOptions alone;
  alone.threads = 1;
  timeEightCallersAgainstOne(state, extendedDesignsOnCallers, shared, alone);
}

BENCHMARK(BM_SharedPoolExtended301)->ArgName("designs")->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(3);

// The design, the listing with a one-point response table and its plot, the
// coefficient file and the response file, at every thread.
void BM_WholeRunLength400OnePoint(benchmark::State& state) {
  const std::string answers =
      "p.lst\np.cof\nD\n8000\n1000,1000\n400,1,2,8\n0,1000,1100,4000\nN\nN\n1,0\n1,10\nY\np.rsp\n";
  for (auto _ : state) {
    state.PauseTiming();
    ScratchDir dir;
    state.ResumeTiming();
    const ProgramRun run = runProgram("firdesign", dir.path(), answers);
    if (run.exitCode != 0) state.SkipWithError("the run did not end normally");
  }
}

BENCHMARK(BM_WholeRunLength400OnePoint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
