#include "lpcheck/lp_minimax.h"

#include <ClpSimplex.hpp>
#include <ClpSolve.hpp>
#include <CoinError.hpp>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <new>

namespace lpcheck {

namespace {

constexpr long double pi = 3.141592653589793238462643383279502884L;

// cos and sin of 2 pi x, x in cycles. The phase is reduced to the nearest
// quarter cycle first: a product of a 64-bit frequency and a half-integer
// below 2^10 is exact in long double, and so is each step of the
// reduction, so the library's sine or cosine sees an argument of at most
// pi/4 (its own reduction of larger ones is slow and a source of error).
long double cosCycles(long double x) {
  const long double r = x - roundl(x);  // -1/2 to 1/2
  const long double quarters = roundl(4.0L * r);
  const long double t = 2.0L * pi * (r - quarters / 4.0L);
  switch (static_cast<int>(quarters) & 3) {
    case 0: return cosl(t);
    case 1: return -sinl(t);
    case 2: return -cosl(t);
    default: return sinl(t);
  }
}

long double sinCycles(long double x) { return cosCycles(x - 0.25L); }

// Converts a count to a container index.
std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// Every term of the basis at every point, in long double, row by row (one
// row per point): the checks of each solution read it, and its rounded
// values are the constraint rows CLP gets.
std::vector<long double> termTable(const MinimaxProblem& problem) {
  const std::size_t n = at(problem.basis.count);
  std::vector<long double> table(problem.frequency.size() * n);
  for (std::size_t i = 0; i < problem.frequency.size(); ++i) {
    for (std::size_t k = 0; k < n; ++k) {
      table[i * n + k] = problem.basis.term(static_cast<std::int32_t>(k), problem.frequency[i]);
    }
  }
  return table;
}

long double weightedError(const MinimaxProblem& problem, const std::vector<long double>& table, std::size_t i,
                          const std::vector<double>& a) {
  const std::size_t n = a.size();
  long double sum = 0.0L;
  for (std::size_t k = 0; k < n; ++k) sum += table[i * n + k] * a[k];
  return static_cast<long double>(problem.weight[i]) * (sum - problem.desired[i]);
}

// The two rows of point i: W A - delta <= W D and W A + delta >= W D, as
// (elements, lower, upper) appended to the row arrays; the delta column is
// the last.
struct Rows {
  std::vector<CoinBigIndex> starts{0};
  std::vector<int> columns;
  std::vector<double> elements, lower, upper;

  void addPoint(const MinimaxProblem& problem, const std::vector<long double>& table, std::size_t i) {
    const std::size_t n = at(problem.basis.count);
    const long double w = problem.weight[i];
    const double target = static_cast<double>(w * problem.desired[i]);
    for (int sign = -1; sign <= 1; sign += 2) {
      for (std::size_t k = 0; k < n; ++k) {
        columns.push_back(static_cast<int>(k));
        elements.push_back(static_cast<double>(w * table[i * n + k]));
      }
      columns.push_back(static_cast<int>(n));
      elements.push_back(sign);
      lower.push_back(sign < 0 ? -COIN_DBL_MAX : target);
      upper.push_back(sign < 0 ? target : COIN_DBL_MAX);
      starts.push_back(static_cast<CoinBigIndex>(columns.size()));
    }
  }
  int count() const { return static_cast<int>(lower.size()); }
  void clear() {
    starts.assign(1, 0);
    columns.clear();
    elements.clear();
    lower.clear();
    upper.clear();
  }
};

// A model of no rows over the coefficients (free) and delta (>= 0), whose
// objective is delta.
void loadColumns(ClpSimplex& model, std::int32_t count, const SolveOptions& options) {
  const int columns = count + 1;
  std::vector<double> lower(at(columns), -COIN_DBL_MAX), upper(at(columns), COIN_DBL_MAX), objective(at(columns), 0.0);
  lower[at(count)] = 0.0;
  objective[at(count)] = 1.0;
  const std::vector<CoinBigIndex> starts(at(columns) + 1, 0);
  model.loadProblem(columns, 0, starts.data(), nullptr, nullptr, lower.data(), upper.data(), objective.data(), nullptr,
                    nullptr);
  model.setLogLevel(0);
  // A solve that runs away ends unsolved instead of holding up its caller.
  model.setMaximumSeconds(120.0);
  if (options.scaling >= 0) model.scaling(options.scaling);
  if (options.tolerance > 0.0) {
    model.setPrimalTolerance(options.tolerance);
    model.setDualTolerance(options.tolerance);
  }
}

void appendRows(ClpSimplex& model, const Rows& rows) {
  model.addRows(rows.count(), rows.lower.data(), rows.upper.data(), rows.starts.data(), rows.columns.data(),
                rows.elements.data());
}

// Reads CLP's answer into `solution`; false when CLP did not prove it optimal.
bool readAnswer(const ClpSimplex& model, std::int32_t count, MinimaxSolution& solution) {
  if (!model.isProvenOptimal()) {
    solution.message = "CLP ended with status " + std::to_string(model.status()) + " (secondary " +
                       std::to_string(model.secondaryStatus()) + ")";
    return false;
  }
  const double* x = model.primalColumnSolution();
  solution.coefficients.assign(x, x + count);
  solution.delta = x[count];
  return true;
}

// Runs `solve` with every exception CLP or the allocator may throw turned
// into an unsolved answer.
template <typename Solve>
MinimaxSolution guarded(Solve solve) {
  MinimaxSolution solution;
  try {
    solve(solution);
  } catch (const CoinError& error) {
    solution.solved = false;
    solution.message = "CLP: " + error.message();
  } catch (const std::exception& error) {
    solution.solved = false;
    solution.message = error.what();
  }
  return solution;
}

bool wellFormed(const MinimaxProblem& problem, MinimaxSolution& solution) {
  const std::size_t points = problem.frequency.size();
  if (problem.basis.count < 1 || points == 0 || problem.desired.size() != points || problem.weight.size() != points) {
    solution.message = "an empty basis or point set, or arrays of different lengths";
    return false;
  }
  for (std::size_t i = 0; i < points; ++i) {
    if (!std::isfinite(problem.frequency[i]) || !std::isfinite(problem.desired[i]) ||
        !(problem.weight[i] > 0.0 && std::isfinite(problem.weight[i]))) {
      solution.message = "point " + std::to_string(i) + " has a non-finite value or a weight not above 0";
      return false;
    }
  }
  return true;
}

}  // namespace

Basis Basis::linearPhase(std::int32_t numtaps, bool antisymmetric) {
  const bool odd = numtaps % 2 != 0;
  if (!antisymmetric) return odd ? Basis{Family::Cosine, (numtaps + 1) / 2} : Basis{Family::HalfCosine, numtaps / 2};
  return odd ? Basis{Family::Sine, (numtaps - 1) / 2} : Basis{Family::HalfSine, numtaps / 2};
}

long double Basis::term(std::int32_t k, long double f) const {
  switch (family) {
    case Family::Cosine: return cosCycles(static_cast<long double>(k) * f);
    case Family::HalfCosine: return cosCycles((static_cast<long double>(k) + 0.5L) * f);
    case Family::Sine: return sinCycles(static_cast<long double>(k + 1) * f);
    case Family::HalfSine: return sinCycles((static_cast<long double>(k) + 0.5L) * f);
  }
  return 0.0L;
}

long double Basis::amplitude(const std::vector<double>& a, long double f) const {
  long double sum = 0.0L;
  for (std::int32_t k = 0; k < count; ++k) sum += a[at(k)] * term(k, f);
  return sum;
}

std::vector<double> Basis::taps(const std::vector<double>& a) const {
  // Tap n contributes h(n) phi at the distance |n - c| from the centre c;
  // a pair of taps at distance d gives 2 h cos(d omega) (or 2 h sin).
  switch (family) {
    case Family::Cosine: {
      const std::int32_t m = count - 1;  // centre index; N = 2 m + 1
      std::vector<double> h(at(2 * m + 1));
      h[at(m)] = a[0];
      for (std::int32_t k = 1; k <= m; ++k) h[at(m - k)] = h[at(m + k)] = a[at(k)] / 2;
      return h;
    }
    case Family::HalfCosine: {
      std::vector<double> h(at(2 * count));
      for (std::int32_t k = 0; k < count; ++k) h[at(count - 1 - k)] = h[at(count + k)] = a[at(k)] / 2;
      return h;
    }
    case Family::Sine: {
      const std::int32_t m = count;  // N = 2 m + 1, centre tap 0
      std::vector<double> h(at(2 * m + 1), 0.0);
      for (std::int32_t k = 1; k <= m; ++k) {
        h[at(m - k)] = a[at(k - 1)] / 2;
        h[at(m + k)] = -a[at(k - 1)] / 2;
      }
      return h;
    }
    case Family::HalfSine: {
      std::vector<double> h(at(2 * count));
      for (std::int32_t k = 0; k < count; ++k) {
        h[at(count - 1 - k)] = a[at(k)] / 2;
        h[at(count + k)] = -a[at(k)] / 2;
      }
      return h;
    }
  }
  return {};
}

long double amplitudeOfTaps(const std::vector<double>& taps, bool antisymmetric, long double f) {
  // Taps n and N - 1 - n lie at distances -d and d from the centre: one
  // cosine (or sine, odd in d) serves both.
  const std::size_t count = taps.size();
  const long double centre = static_cast<long double>(count - 1) / 2.0L;
  long double sum = 0.0L;
  for (std::size_t n = 0; n < count / 2; ++n) {
    const long double distance = centre - static_cast<long double>(n);  // > 0
    const double left = taps[n], right = taps[count - 1 - n];
    sum += antisymmetric ? (left - static_cast<long double>(right)) * sinCycles(distance * f)
                         : (left + static_cast<long double>(right)) * cosCycles(distance * f);
  }
  if (count % 2 == 1 && !antisymmetric) sum += taps[count / 2];
  return sum;
}

long double maxWeightedError(const MinimaxProblem& problem, const std::vector<double>& a) {
  long double largest = 0.0L;
  for (std::size_t i = 0; i < problem.frequency.size(); ++i) {
    const long double e = problem.weight[i] * (problem.basis.amplitude(a, problem.frequency[i]) - problem.desired[i]);
    largest = std::max(largest, fabsl(e));
  }
  return largest;
}

namespace {

long double largestError(const MinimaxProblem& problem, const std::vector<long double>& table,
                         const std::vector<double>& a) {
  long double largest = 0.0L;
  for (std::size_t i = 0; i < problem.frequency.size(); ++i) {
    largest = std::max(largest, fabsl(weightedError(problem, table, i, a)));
  }
  return largest;
}

void solveWholeOnce(const MinimaxProblem& problem, const std::vector<long double>& table, const SolveOptions& options,
                    MinimaxSolution& solution) {
  Rows rows;
  for (std::size_t i = 0; i < problem.frequency.size(); ++i) rows.addPoint(problem, table, i);
  ClpSimplex model;
  loadColumns(model, problem.basis.count, options);
  appendRows(model, rows);
  ClpSolve method;
  switch (options.method) {
    case Method::Automatic: method.setSolveType(ClpSolve::automatic); break;
    case Method::DualSimplex: method.setSolveType(ClpSolve::useDual); break;
    case Method::PrimalSimplex: method.setSolveType(ClpSolve::usePrimal); break;
    case Method::Barrier: method.setSolveType(ClpSolve::useBarrier); break;
  }
  model.initialSolve(method);
  solution.solves += 1;
  solution.points = static_cast<std::int32_t>(problem.frequency.size());
  if (!readAnswer(model, problem.basis.count, solution)) return;
  solution.maxError = static_cast<double>(largestError(problem, table, solution.coefficients));
  solution.solved = true;
}

void solveByCutsOnce(const MinimaxProblem& problem, const std::vector<long double>& table, double relativeGap,
                     std::int32_t maxSolves, MinimaxSolution& solution) {
  {
    const std::size_t points = problem.frequency.size();
    std::vector<bool> held(points, false);
    Rows rows;
    // The first set: about four points per term, evenly spread.
    const std::size_t target = 4 * at(problem.basis.count + 1);
    const std::size_t stride = (points + target - 1) / target;
    for (std::size_t i = 0; i < points; i += stride) held[i] = true;
    held[points - 1] = true;
    for (std::size_t i = 0; i < points; ++i) {
      if (held[i]) rows.addPoint(problem, table, i);
    }
    ClpSimplex model;
    // Tight tolerances: the refinement's values are of the order of 1.
    loadColumns(model, problem.basis.count, SolveOptions{1e-11});
    appendRows(model, rows);
    solution.points = static_cast<std::int32_t>(rows.count() / 2);
    model.dual();
    std::vector<long double> error(points);
    const std::int32_t solvesBefore = solution.solves;
    double lastDelta = -1.0;
    std::int32_t unmoved = 0;
    for (solution.solves += 1;; ++solution.solves) {
      if (!readAnswer(model, problem.basis.count, solution)) return;
      long double largest = 0.0L;
      for (std::size_t i = 0; i < points; ++i) {
        error[i] = fabsl(weightedError(problem, table, i, solution.coefficients));
        largest = std::max(largest, error[i]);
      }
      solution.maxError = static_cast<double>(largest);
      const long double threshold = solution.delta * (1.0L + relativeGap);
      if (largest <= threshold) {
        solution.solved = true;
        return;
      }
      // Points added that leave delta where it was are within CLP's
      // absolute tolerance: on a problem whose delta is near the tolerance
      // this pass can get no closer, and the refinement takes over.
      unmoved = solution.delta == lastDelta ? unmoved + 1 : 0;
      lastDelta = solution.delta;
      if (unmoved >= 3) {
        solution.solved = true;
        return;
      }
      if (solution.solves - solvesBefore >= maxSolves) {
        solution.message = "no convergence after " + std::to_string(maxSolves) + " solves";
        return;
      }
      // Every local maximum above delta not yet held becomes a constraint.
      rows.clear();
      for (std::size_t i = 0; i < points; ++i) {
        const bool peak = (i == 0 || error[i] >= error[i - 1]) && (i + 1 == points || error[i] >= error[i + 1]);
        if (error[i] > threshold && peak && !held[i]) {
          held[i] = true;
          rows.addPoint(problem, table, i);
        }
      }
      if (rows.count() == 0) {
        // No new peak: the largest point not yet held, should it exceed.
        std::size_t worst = points;
        for (std::size_t i = 0; i < points; ++i) {
          if (!held[i] && error[i] > threshold && (worst == points || error[i] > error[worst])) worst = i;
        }
        if (worst == points) {
          // Only held points exceed delta, by CLP's tolerance: no
          // constraint is missing, maxError says how far they reach.
          solution.solved = true;
          return;
        }
        held[worst] = true;
        rows.addPoint(problem, table, worst);
      }
      appendRows(model, rows);
      solution.points += rows.count() / 2;
      model.dual();
    }
  }
}

// One step of iterative refinement: the problem again for the correction to
// `first`, its desired values the residuals D - A divided by first.delta, so
// that every value CLP sees is of the order of 1 and its absolute
// tolerances become relative to delta (weighted errors near 1e-7 would
// otherwise sit at the tolerance). The coefficients are first's plus delta
// times the correction's, delta is first's times the correction's.
template <typename Solve>
void refine(const MinimaxProblem& problem, const std::vector<long double>& table, MinimaxSolution& solution,
            Solve solve) {
  if (!solution.solved || !(solution.delta > 0.0)) return;
  const long double scale = solution.delta;
  MinimaxProblem correction = problem;
  const std::size_t n = at(problem.basis.count);
  for (std::size_t i = 0; i < problem.frequency.size(); ++i) {
    long double a = 0.0L;
    for (std::size_t k = 0; k < n; ++k) a += table[i * n + k] * solution.coefficients[k];
    correction.desired[i] = static_cast<double>((problem.desired[i] - a) / scale);
  }
  MinimaxSolution step;
  step.solves = solution.solves;
  solve(correction, step);
  solution.solves = step.solves;
  if (!step.solved) {
    solution.solved = false;
    solution.message = "refinement: " + step.message;
    return;
  }
  for (std::size_t k = 0; k < n; ++k) {
    solution.coefficients[k] = static_cast<double>(solution.coefficients[k] + scale * step.coefficients[k]);
  }
  solution.delta = static_cast<double>(scale * step.delta);
  solution.points = step.points;
  solution.maxError = static_cast<double>(largestError(problem, table, solution.coefficients));
}

}  // namespace

MinimaxSolution solveWhole(const MinimaxProblem& problem, const SolveOptions& options) {
  return guarded([&](MinimaxSolution& solution) {
    if (!wellFormed(problem, solution)) return;
    const std::vector<long double> table = termTable(problem);
    const auto once = [&](const MinimaxProblem& p, MinimaxSolution& s) { solveWholeOnce(p, table, options, s); };
    once(problem, solution);
    for (std::int32_t r = 0; r < options.refinements; ++r) refine(problem, table, solution, once);
  });
}

MinimaxSolution solveByCuts(const MinimaxProblem& problem, double relativeGap, std::int32_t maxSolves) {
  return guarded([&](MinimaxSolution& solution) {
    if (!wellFormed(problem, solution)) return;
    const std::vector<long double> table = termTable(problem);
    const auto once = [&](const MinimaxProblem& p, MinimaxSolution& s) {
      solveByCutsOnce(p, table, relativeGap, maxSolves, s);
    };
    once(problem, solution);
    // One refinement can still stop short of the optimum (by 0.8% of delta
    // on a differentiator whose weighted errors are near 1e-8): a second,
    // from its answer, reaches it.
    refine(problem, table, solution, once);
    refine(problem, table, solution, once);
  });
}

}  // namespace lpcheck
