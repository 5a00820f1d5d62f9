// A general linear-programming solver (CLP) on the 400-tap benchmark
// design's grid problem, timed in the same run as the engine's design of it
// (BM_Length400Density8), so that both times come from one program under one
// load. The problem is the engine's own after its set-up: 1600 grid points
// with their desired values and weights after the symmetry conversion, and
// the cosine sum of 200 terms cos(2 pi k f), k = 0 .. 199. The LP
//
//   minimize delta subject to -delta <= w(f) (P(f) - d(f)) <= delta
//
// has 201 unknowns and 3200 inequalities. CLP solves it whole, with its
// default tolerances (1e-7), each iteration building the model anew; and by
// cutting planes with tight tolerances and one step of refinement
// (lpcheck::solveByCuts). Each label gives the LP's optimum against the
// engine's deviation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "benchmarks/length400_request.h"
#include "firdesign/fir_design.h"
#include "library/design_run.h"
#include "lpcheck/lp_minimax.h"
#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"
#include "remez/problem_setup.h"
#include "remez/response_functions.h"

using namespace filterdesign::detail;

namespace {

// The grid problem as the set-up leaves it, as the LP's points.
lpcheck::MinimaxProblem length400GridProblem() {
  auto setUp = std::make_unique<FirDesign>();
  prepareLength400Design(*setUp);
  lpcheck::MinimaxProblem lp;
  if (setUpProblem(setUp->request, builtInPointFunctions(setUp->request), setUp->problem, setUp->shape) !=
      EngineOutcome::Completed) {
    return lp;
  }
  const GridProblem& problem = setUp->problem;
  lp.basis = {lpcheck::Family::Cosine, problem.cosineCount};
  for (std::int32_t j = 1; j <= problem.gridCount; ++j) {
    lp.frequency.push_back(problem.grid[j]);
    lp.desired.push_back(problem.gridDesired[j]);
    lp.weight.push_back(static_cast<double>(problem.gridWeight[j]));
  }
  return lp;
}

// The engine's final deviation for the design; -1 when it does not complete.
double engineDeviation() {
  auto design = std::make_unique<FirDesign>();
  prepareLength400Design(*design);
  WorkerPool pool(availableThreadCount());
  runDesign(design->request, builtInPointFunctions(design->request), iterationLimit, design->problem, design->shape,
            design->H, design->run, pool);
  return design->run.outcome == EngineOutcome::Completed ? design->problem.deviation : -1.0;
}

void BM_Length400LpSolver(benchmark::State& state) {
  const lpcheck::MinimaxProblem problem = length400GridProblem();
  const double deviation = engineDeviation();
  if (problem.frequency.empty() || deviation < 0) {
    state.SkipWithError("the engine's set-up or design did not complete");
    return;
  }
  const lpcheck::SolveOptions options{0.0, static_cast<lpcheck::Method>(state.range(0))};
  lpcheck::MinimaxSolution solution;
  for (auto _ : state) {
    solution = lpcheck::solveWhole(problem, options);
    if (!solution.solved) {
      state.SkipWithError(solution.message.c_str());
      return;
    }
  }
  char label[200];
  std::snprintf(label, sizeof label, "delta %.8e, engine %.8e: relative difference %.1e; %d cosines, %d points",
                solution.delta, deviation, std::fabs(solution.delta - deviation) / deviation, problem.basis.count,
                static_cast<int>(problem.frequency.size()));
  state.SetLabel(label);
  state.counters["relative_difference"] = std::fabs(solution.delta - deviation) / deviation;
}

// Argument "method": CLP's automatic choice, dual simplex, primal simplex
// (lpcheck::Method; its barrier method takes about 100 s here, and is left out).
BENCHMARK(BM_Length400LpSolver)->ArgName("method")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same optimum by cutting planes (lpcheck::solveByCuts): CLP's dual
// simplex on the constraints of the points where the error peaks, added
// round by round, each solve from the last basis, then refined.
void BM_Length400LpSolverByCuts(benchmark::State& state) {
  const lpcheck::MinimaxProblem problem = length400GridProblem();
  const double deviation = engineDeviation();
  if (problem.frequency.empty() || deviation < 0) {
    state.SkipWithError("the engine's set-up or design did not complete");
    return;
  }
  lpcheck::MinimaxSolution solution;
  for (auto _ : state) {
    solution = lpcheck::solveByCuts(problem);
    if (!solution.solved) {
      state.SkipWithError(solution.message.c_str());
      return;
    }
  }
  char label[200];
  std::snprintf(label, sizeof label, "delta %.8e, engine %.8e: relative difference %.1e; %d solves, %d points held",
                solution.delta, deviation, std::fabs(solution.delta - deviation) / deviation, solution.solves,
                solution.points);
  state.SetLabel(label);
  state.counters["relative_difference"] = std::fabs(solution.delta - deviation) / deviation;
}

BENCHMARK(BM_Length400LpSolverByCuts)->Unit(benchmark::kMillisecond);

}  // namespace
