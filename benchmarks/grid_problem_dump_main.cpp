// Writes the 400-tap benchmark design's approximation problem, exactly as
// the engine sets it up, and the engine's answer to it, so that another
// solver can be given the same problem. One item per line, the reals with
// 17 significant digits (each reads back to the same 64-bit value):
//   cosineCount N
//   gridCount G
//   end converged|stalled|limit
//   iterations I
//   deviation D
//   point f desired weight     (G lines: grid, gridDesired, gridWeight)
//   coefficient c              (N lines: the cosine series, constant first)
// A weight is a 32-bit value widened; the problem is the weighted error
// weight x (sum of c(i) cos(2 pi (i - 1) f) - desired) at each point.
#include <cstdio>
#include <memory>

#include "benchmarks/length400_request.h"
#include "library/design_run.h"
#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"
#include "remez/problem_setup.h"
#include "remez/response_functions.h"

using namespace filterdesign::detail;

namespace {

const char* endName(ExchangeEnd end) {
  switch (end) {
    case ExchangeEnd::Converged: return "converged";
    case ExchangeEnd::DeviationStalled: return "stalled";
    case ExchangeEnd::IterationLimit: return "limit";
    case ExchangeEnd::Interrupted: break;
  }
  return "interrupted";
}

}  // namespace

int main() {
  // The grid as the set-up leaves it: the exchange later keeps only 32 bits
  // of its first point.
  auto setUp = std::make_unique<FirDesign>();
  prepareLength400Design(*setUp);
  if (setUpProblem(setUp->request, builtInPointFunctions(setUp->request), setUp->problem, setUp->shape) !=
      EngineOutcome::Completed) {
    std::fprintf(stderr, "grid_problem_dump: the set-up did not complete\n");
    return 1;
  }

  auto design = std::make_unique<FirDesign>();
  prepareLength400Design(*design);
  WorkerPool pool(availableThreadCount());
  runDesign(design->request, builtInPointFunctions(design->request), iterationLimit, design->problem, design->shape,
            design->H, design->run, pool);
  if (design->run.outcome != EngineOutcome::Completed) {
    std::fprintf(stderr, "grid_problem_dump: the design did not complete\n");
    return 1;
  }

  const GridProblem& problem = setUp->problem;
  std::printf("cosineCount %d\n", problem.cosineCount);
  std::printf("gridCount %d\n", problem.gridCount);
  std::printf("end %s\n", endName(design->run.exchange.end));
  std::printf("iterations %d\n", design->problem.iterationCount);
  std::printf("deviation %.17g\n", design->problem.deviation);
  for (int j = 1; j <= problem.gridCount; ++j) {
    std::printf("point %.17g %.17g %.17g\n", problem.grid[j], problem.gridDesired[j],
                static_cast<double>(problem.gridWeight[j]));
  }
  for (int i = 1; i <= design->problem.cosineCount; ++i) {
    std::printf("coefficient %.17g\n", static_cast<double>(design->problem.cosineCoefficients[i]));
  }
  return 0;
}
