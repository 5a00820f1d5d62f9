// The extended path's long designs, whole (staged exchange, taps and the
// dense certificate), on every thread the process may use
// (FIRDESIGN_THREADS, when set, caps it): the lowpass designs of 4097,
// 10,099 and 19,737 taps. Each reports its exchange iterations, its
// certificate gap and the process's peak memory so far.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "library/extended_design.h"
#include "parallel/thread_count.h"

namespace {

using filterdesign::Band;

filterdesign::FilterSpec lowpass(std::int32_t numtaps, double pass, double stop, double stopWeight) {
  filterdesign::FilterSpec filterSpec;
  filterSpec.numtaps = numtaps;
  filterSpec.bands = {Band::constant(0, pass, 1), Band::constant(stop, 0.5, 0, stopWeight)};
  return filterSpec;
}

void run(benchmark::State& state, const filterdesign::FilterSpec& filterSpec) {
  filterdesign::DesignOptions options;
  options.threads = filterdesign::detail::availableThreadCount();
  filterdesign::Design design;
  for (auto _ : state) {
    design = filterdesign::designExtended(filterSpec, options);
    benchmark::DoNotOptimize(design.taps.data());
  }
  if (!design.hasTaps()) state.SkipWithError(design.message.c_str());
  state.counters["threads"] = options.threads;
  state.counters["iterations"] = design.iterations;
  state.counters["gap"] = design.certificate.gap;
  state.counters["converged"] = design.converged() ? 1 : 0;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_Lowpass4097(benchmark::State& state) { run(state, lowpass(4097, 7.0 / 512, 1.0 / 64, 1)); }
void BM_Lowpass10099(benchmark::State& state) { run(state, lowpass(10099, 0.0005, 0.001, 182)); }
void BM_Lowpass19737(benchmark::State& state) { run(state, lowpass(19737, 0.0002, 0.0003, 57.5)); }

// The short design, on the calling thread alone: what one call costs when
// the design is tiny and the overhead around the exchange dominates.
void BM_ExtendedLowpass31(benchmark::State& state) {
  const filterdesign::FilterSpec filterSpec = lowpass(31, 0.1, 0.2, 1);
  filterdesign::DesignOptions options;
  options.threads = 1;
  filterdesign::Design design;
  for (auto _ : state) {
    design = filterdesign::designExtended(filterSpec, options);
    benchmark::DoNotOptimize(design.taps.data());
  }
  if (!design.converged()) state.SkipWithError("the design did not converge");
  state.counters["iterations"] = design.iterations;
  state.counters["gap"] = design.certificate.gap;
}

BENCHMARK(BM_ExtendedLowpass31)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Lowpass4097)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lowpass10099)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lowpass19737)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
