// designFilter: the caller's answers through the dialogue's conversion and
// checks, the shared design path, and the result as the listing and the
// coefficient file give it.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "firdesign/impulse_response.h"
#include "io/narrowing.h"
#include "library/design_request.h"
#include "library/design_run.h"
#include "library/filter_design.h"
#include "parallel/design_pool.h"
#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"
#include "remez/fault_flags.h"

namespace filterdesign {

using namespace detail;

static_assert(filterdesign::maxIterationLimit == detail::maxIterationLimit &&
              filterdesign::defaultIterationLimit == detail::iterationLimit);
static_assert(filterdesign::maxFilterLength == detail::maxFilterLength && filterdesign::maxBands == detail::maxBands &&
              filterdesign::defaultGridDensity == detail::defaultGridDensity);

namespace {

// The working storage of one call, allocated once before it computes.
struct DesignWork {
  DesignSpec answers;
  GridProblem problem;
  ProblemShape shape;
  float H[extremalCapacity + 1];
  DesignRun run;
};

void setMessage(DesignResult& result, const char* text) {
  std::snprintf(result.message, sizeof result.message, "%s", text);
}

DesignStatus statusOf(EngineOutcome outcome, ExchangeEnd end) {
  switch (outcome) {
    case EngineOutcome::Completed:
      if (end == ExchangeEnd::Converged) return DesignStatus::Converged;
      if (end == ExchangeEnd::DeviationStalled) return DesignStatus::DeviationStalled;
      return DesignStatus::IterationLimit;
    case EngineOutcome::GridCapacityExceeded: return DesignStatus::InvalidRequest;
    case EngineOutcome::TooFewGridPoints: return DesignStatus::TooFewGridPoints;
    case EngineOutcome::GridSpacingBelowPrecision: return DesignStatus::GridSpacingBelowPrecision;
    case EngineOutcome::SymmetryFactorZero: return DesignStatus::SymmetryFactorZero;
    case EngineOutcome::ZeroWeight: return DesignStatus::ZeroWeight;
    case EngineOutcome::BrokeDownInRounding: return DesignStatus::BrokeDownInRounding;
  }
  return DesignStatus::BrokeDownInRounding;
}

// The program's message without its leading " ERROR -- ".
void setOutcomeMessage(DesignResult& result, EngineOutcome outcome) {
  const char* text = engineOutcomeMessage(outcome);
  if (text == nullptr) return;
  constexpr const char prefix[] = " ERROR -- ";
  if (std::strncmp(text, prefix, sizeof prefix - 1) == 0) text += sizeof prefix - 1;
  setMessage(result, text);
}

// The band table's deviations, from the 64-bit deviation and the 32-bit
// weights, and for a multiband filter 20 log10 of deviation plus desired
// value. Where the listing's logarithm would meet a sum of 0 or below, the
// value is what the masked logarithm gives (-inf, NaN) and the design
// stands.
void fillBandTable(const DesignWork& work, DesignResult& result) {
  const DesignSpec& answers = work.answers;
  result.bandCount = answers.bandCount;
  for (std::int32_t b = 1; b <= answers.bandCount; ++b) {
    const float deviation = bandDeviationOf(work.problem.deviation, answers.WT[b]);
    result.bandDeviation[b - 1] = deviation;
    if (answers.filterType == 1) {
      const long double sum = static_cast<long double>(deviation) + answers.desiredValues[b];
      result.bandDeviationDb[b - 1] = round32(20.0f * log10l(sum));
    }
  }
}

void fillExtremalFrequencies(const DesignWork& work, DesignResult& result) {
  const GridProblem& problem = work.problem;
  result.extremalCount = problem.cosineCount + 1;
  for (std::int32_t j = 1; j <= result.extremalCount; ++j) {
    result.extremalFrequencies[j - 1] =
        round64(static_cast<long double>(problem.grid[problem.extremalIndices[j]]) * work.answers.samplingFrequency);
  }
}

// The design on the shared pool when there is one, else on ownThreads
// threads of the call's own.
DesignResult designOn(const DesignRequest& request, DesignPool* shared, std::int32_t ownThreads) {
  DesignResult result;
  MaskedRegion masked;
  std::unique_ptr<DesignWork> work(new (std::nothrow) DesignWork);
  if (!work) {
    result.status = DesignStatus::BrokeDownInRounding;
    setMessage(result, "NOT ENOUGH MEMORY FOR THE DESIGN");
    return result;
  }
  if (!acceptDesignRequest(request, work->answers, result.message)) {
    result.status = DesignStatus::InvalidRequest;
    return result;
  }

  GridProblem& problem = work->problem;
  const double pi = round64(4.0L * atanl(1.0L));
  problem.twoPi = round64(2.0L * pi);
  // The call's own threads are started only for a large design and ended
  // when it returns. A shared pool whose storage could not be allocated has
  // no threads: the call runs on the calling thread.
  WorkerPool own(shared == nullptr ? ownThreads : 1);
  SweepPool* pool = &own;
  DesignPool::Impl* sharedImpl = shared != nullptr ? shared->impl() : nullptr;
  if (sharedImpl != nullptr) pool = sharedImpl;
  const DesignPool::Impl::Call call(sharedImpl);
  runDesign(work->answers, builtInPointFunctions(work->answers), request.iterationLimit, problem, work->shape, work->H,
            work->run, *pool);

  const DesignRun& run = work->run;
  result.status = statusOf(run.outcome, run.exchange.end);
  result.iterationCount = run.exchange.deviationCount;
  for (std::int32_t k = 1; k <= run.exchange.deviationCount; ++k) {
    result.iterationDeviations[k - 1] = run.exchange.deviations[k];
  }
  if (run.outcome != EngineOutcome::Completed) {
    setOutcomeMessage(result, run.outcome);
    return result;
  }
  result.deviation = problem.deviation;
  result.tapCount = mirroredTaps(problem, work->shape, work->H, result.taps);
  fillBandTable(*work, result);
  fillExtremalFrequencies(*work, result);
  return result;
}

}  // namespace

DesignResult designFilter(const DesignRequest& request) { return designOn(request, nullptr, availableThreadCount()); }

DesignResult designFilter(const DesignRequest& request, const ExecutionOptions& execution) {
  return designOn(request, execution.pool, execution.threads);
}

}  // namespace filterdesign
