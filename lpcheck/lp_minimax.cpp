#include "lpcheck/lp_minimax.h"

#include <ClpSimplex.hpp>
#include <ClpSolve.hpp>
#include <CoinError.hpp>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <new>

#include "lpcheck/householder.h"
#include "lpcheck/multiplier_bound.h"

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

// visit(k, cos, sin) with the cosine and sine of 2 pi (k + offset) f for k
// = 0 .. count - 1: each pair from the one before by a rotation through
// 2 pi f in long double, and afresh from cosCycles and sinCycles every
// 16th k, so that the rounding of at most 15 rotations (a few units of
// long double) builds up, for an eighth of the library calls of a pair per
// k. The term table and the direct sum of the taps spend most of their
// time here.
template <typename Visit>
void forEachPhase(long double f, long double offset, std::size_t count, Visit visit) {
  const long double stepCos = cosCycles(f), stepSin = sinCycles(f);
  long double c = 0.0L, s = 0.0L;
  for (std::size_t k = 0; k < count; ++k) {
    if (k % 16 == 0) {
      const long double x = (static_cast<long double>(k) + offset) * f;
      c = cosCycles(x);
      s = sinCycles(x);
    } else {
      const long double next = c * stepCos - s * stepSin;
      s = s * stepCos + c * stepSin;
      c = next;
    }
    visit(k, c, s);
  }
}

// Converts a count to a container index.
std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// Every term of the basis at every point, in long double, row by row (one
// row per point): the checks of each solution read it, and its rounded
// values are the constraint rows CLP gets. The same values as Basis::term
// but for the rounding of the rotations (forEachPhase).
std::vector<long double> termTable(const MinimaxProblem& problem) {
  const std::size_t n = at(problem.basis.count);
  const Family family = problem.basis.family;
  const long double offset = family == Family::Cosine ? 0.0L : family == Family::Sine ? 1.0L : 0.5L;
  const bool cosine = family == Family::Cosine || family == Family::HalfCosine;
  std::vector<long double> table(problem.frequency.size() * n);
  for (std::size_t i = 0; i < problem.frequency.size(); ++i) {
    long double* row = &table[i * n];
    forEachPhase(problem.frequency[i], offset, n,
                 [&](std::size_t k, long double c, long double s) { row[k] = cosine ? c : s; });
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

// The two rows of point i: W A - delta <= target and W A + delta >= target
// (W D, or its share of a correction), as (elements, lower, upper) appended to the row arrays; the delta column is
// the last.
struct Rows {
  std::vector<CoinBigIndex> starts{0};
  std::vector<int> columns;
  std::vector<double> elements, lower, upper;

  // `terms`: the point's weighted terms, n of them, in the basis of CLP's
  // columns.
  void addPoint(const long double* terms, std::size_t n, double target) {
    for (int sign = -1; sign <= 1; sign += 2) {
      for (std::size_t k = 0; k < n; ++k) {
        columns.push_back(static_cast<int>(k));
        elements.push_back(static_cast<double>(terms[k]));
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

// False, with the reason in `solution`, when CLP did not prove its answer
// optimal.
bool provenOptimal(const ClpSimplex& model, MinimaxSolution& solution) {
  if (model.isProvenOptimal()) return true;
  solution.message = "CLP ended with status " + std::to_string(model.status()) + " (secondary " +
                     std::to_string(model.secondaryStatus()) + ")";
  return false;
}

// Reads CLP's answer into `solution`; false when CLP did not prove it optimal.
bool readAnswer(const ClpSimplex& model, std::int32_t count, MinimaxSolution& solution) {
  if (!provenOptimal(model, solution)) return false;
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
  // cosine (or sine, odd in d) serves both. The distances, from the
  // nearest, are k + 1 (odd N) or k + 1/2 (even N), tap N/2 - 1 - k.
  const std::size_t count = taps.size(), half = count / 2;
  long double sum = 0.0L;
  forEachPhase(f, count % 2 == 1 ? 1.0L : 0.5L, half, [&](std::size_t k, long double c, long double s) {
    const double left = taps[half - 1 - k], right = taps[count - half + k];
    sum += antisymmetric ? (left - static_cast<long double>(right)) * s : (left + static_cast<long double>(right)) * c;
  });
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

// The bound of CLP's dual values at its active points (a row out of the
// basis). Pair j of rows belongs to point rowPoint[j], its weighted terms in
// the basis of CLP's columns at terms[j n ..]; the two rows of a point
// share them, so its multiplier is the sum of their duals. A valid bound
// for `original` whatever desired values CLP had.
long double dualLowerBound(const ClpSimplex& model, const MinimaxProblem& original,
                           const std::vector<std::size_t>& rowPoint, const std::vector<long double>& terms,
                           std::size_t n) {
  std::vector<long double> supportTerms, weightedDesired, mu;
  const double* dual = model.dualRowSolution();
  for (std::size_t j = 0; j < rowPoint.size(); ++j) {
    const int minus = static_cast<int>(2 * j), plus = minus + 1;
    if (model.getRowStatus(minus) == ClpSimplex::basic && model.getRowStatus(plus) == ClpSimplex::basic) continue;
    supportTerms.insert(supportTerms.end(), terms.begin() + static_cast<std::ptrdiff_t>(j * n),
                        terms.begin() + static_cast<std::ptrdiff_t>((j + 1) * n));
    const std::size_t p = rowPoint[j];
    weightedDesired.push_back(static_cast<long double>(original.weight[p]) * original.desired[p]);
    mu.push_back(static_cast<long double>(dual[minus]) + dual[plus]);
  }
  return multiplierLowerBound(supportTerms, n, weightedDesired, mu);
}

// W phi at point i, n values from the table.
void weightedTerms(const MinimaxProblem& problem, const std::vector<long double>& table, std::size_t i,
                   long double* out) {
  const std::size_t n = at(problem.basis.count);
  for (std::size_t k = 0; k < n; ++k) out[k] = problem.weight[i] * table[i * n + k];
}

void solveWholeOnce(const MinimaxProblem& problem, const MinimaxProblem& original,
                    const std::vector<long double>& table, const SolveOptions& options, MinimaxSolution& solution) {
  const std::size_t points = problem.frequency.size(), n = at(problem.basis.count);
  std::vector<long double> terms(points * n);
  std::vector<std::size_t> rowPoint(points);
  Rows rows;
  for (std::size_t i = 0; i < points; ++i) {
    weightedTerms(problem, table, i, &terms[i * n]);
    rows.addPoint(&terms[i * n], n,
                  static_cast<double>(static_cast<long double>(problem.weight[i]) * problem.desired[i]));
    rowPoint[i] = i;
  }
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
  solution.points = static_cast<std::int32_t>(points);
  if (!readAnswer(model, problem.basis.count, solution)) return;
  solution.maxError = static_cast<double>(largestError(problem, table, solution.coefficients));
  solution.lowerBound =
      std::max(solution.lowerBound, static_cast<double>(dualLowerBound(model, original, rowPoint, terms, n)));
  solution.solved = true;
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
  step.lowerBound = solution.lowerBound;
  solve(correction, step);
  solution.solves = step.solves;
  if (!step.solved) {
    solution.solved = false;
    solution.message = "refinement: " + step.message;
    return;
  }
  solution.lowerBound = step.lowerBound;
  std::vector<double> refined(n);
  for (std::size_t k = 0; k < n; ++k) {
    refined[k] = static_cast<double>(solution.coefficients[k] + scale * step.coefficients[k]);
  }
  // CLP can stop far from the correction's optimum (its reduced costs
  // below its tolerance on close to dependent terms): a step that leaves
  // the coefficients worse is dropped.
  const double maxError = static_cast<double>(largestError(problem, table, refined));
  if (maxError > solution.maxError) return;
  solution.coefficients = refined;
  solution.delta = static_cast<double>(scale * step.delta);
  solution.points = step.points;
  solution.maxError = maxError;
}

// The cutting-plane loop on one CLP model.
//
// CLP's columns are not the coefficients of the basis terms but those of
// an orthonormal basis of the same amplitudes on the first points held
// (psi = phi R^-1, from the QR factorization of their weighted terms): on
// bands with wide regions between or beside them, the terms are close to
// dependent there, the best coefficients large and cancelling, and CLP,
// whose reduced costs then sit below its tolerance, stops far from the
// optimum.
//
// And its unknowns are a correction c to coefficients `shift` and the
// level t, both in units of `scale`: the coefficients are shift +
// scale R^-1 c, delta is scale t, and the rows of point i read
// W psi c -+ t <=> W (D - A_shift) / scale. Its values are thus of the
// order of 1 (scale starts as the largest |W D|), and its absolute
// tolerances relative to scale. When the cuts are done but the bounds
// still differ, the coefficients become the new shift and their largest
// error the new scale, every row's bound is set anew, and the dual simplex
// goes on from its last basis (a change of bounds keeps it dual feasible):
// iterative refinement, each step gaining as many digits as CLP's
// tolerances hold.
class CutLoop {
 public:
  CutLoop(const MinimaxProblem& problem, const std::vector<long double>& table)
      : problem_(problem),
        table_(table),
        n_(at(problem.basis.count)),
        points_(problem.frequency.size()),
        r_(n_ * n_, 0.0L),
        shift_(n_, 0.0L),
        a_(n_),
        error_(points_),
        x_(n_),
        held_(points_, false) {
    for (std::size_t i = 0; i < points_; ++i) {
      scale_ = std::max(scale_, fabsl(static_cast<long double>(problem.weight[i]) * problem.desired[i]));
    }
    if (scale_ == 0.0L) scale_ = 1.0L;
    // The first points: about four per term, evenly spread, and the last.
    const std::size_t target = 4 * (n_ + 1);
    const std::size_t stride = (points_ + target - 1) / target;
    std::vector<std::size_t> first;
    for (std::size_t i = 0; i < points_; i += stride) first.push_back(i);
    if (first.back() != points_ - 1) first.push_back(points_ - 1);
    orthonormalize(first);
    for (std::size_t i : first) hold(i);
  }

  void run(double relativeGap, std::int32_t maxSolves, MinimaxSolution& solution) {
    ClpSimplex model;
    // Tight tolerances: every value CLP sees is of the order of 1.
    loadColumns(model, problem_.basis.count, SolveOptions{1e-10});
    for (;;) {
      if (rows_.count() > 0) appendRows(model, rows_);
      rows_.clear();
      solution.points = static_cast<std::int32_t>(rowPoint_.size());
      model.dual();
      ++solution.solves;
      if (!provenOptimal(model, solution)) return;
      const double* x = model.primalColumnSolution();
      coefficientsOf(x);
      const long double delta = scale_ * x[n_];
      long double largest = 0.0L;
      for (std::size_t i = 0; i < points_; ++i) {
        error_[i] = fabsl(problem_.weight[i] * (amplitude(i, a_) - problem_.desired[i]));
        largest = std::max(largest, error_[i]);
      }
      solution.lowerBound =
          std::max(solution.lowerBound, static_cast<double>(dualLowerBound(model, problem_, rowPoint_, terms_, n_)));
      solution.delta = static_cast<double>(delta);
      for (std::size_t k = 0; k < n_; ++k) solution.coefficients[k] = static_cast<double>(a_[k]);
      if (largest <= solution.lowerBound * (1.0L + relativeGap) || largest == 0.0L) {
        solution.solved = true;
        break;
      }
      if (solution.solves >= maxSolves) {
        solution.message = "no convergence after " + std::to_string(maxSolves) + " solves (the optimum between " +
                           std::to_string(solution.lowerBound) + " and " +
                           std::to_string(static_cast<double>(largest)) + ")";
        break;
      }
      recentre(model, largest);
      addCuts(delta * (1.0L + relativeGap));
    }
    solution.maxError = static_cast<double>(largestError(problem_, table_, solution.coefficients));
  }

 private:
  // R of the weighted terms at `points` (Q R, Q with orthonormal columns);
  // R stays the identity with fewer points than terms, and a zero on its
  // diagonal (terms dependent there) becomes 1.
  void orthonormalize(const std::vector<std::size_t>& points) {
    const std::size_t m = points.size();
    for (std::size_t k = 0; k < n_; ++k) r_[k * n_ + k] = 1.0L;
    if (m < n_) return;
    std::vector<long double> columns(m * n_), row(n_);
    for (std::size_t i = 0; i < m; ++i) {
      weightedTerms(problem_, table_, points[i], row.data());
      for (std::size_t k = 0; k < n_; ++k) columns[k * m + i] = row[k];
    }
    const Householder qr(columns, m, n_);
    for (std::size_t i = 0; i < n_; ++i) {
      for (std::size_t j = i; j < n_; ++j) r_[i * n_ + j] = qr.r(i, j);
      if (r_[i * n_ + i] == 0.0L) r_[i * n_ + i] = 1.0L;
    }
  }

  // a = shift + scale R^-1 c, c the first n values of x.
  void coefficientsOf(const double* x) {
    for (std::size_t k = n_; k-- > 0;) {
      long double sum = x[k];
      for (std::size_t j = k + 1; j < n_; ++j) sum -= r_[k * n_ + j] * x_[j];
      x_[k] = sum / r_[k * n_ + k];
    }
    for (std::size_t k = 0; k < n_; ++k) a_[k] = shift_[k] + scale_ * x_[k];
  }

  long double amplitude(std::size_t i, const std::vector<long double>& a) const {
    long double sum = 0.0L;
    for (std::size_t k = 0; k < n_; ++k) sum += table_[i * n_ + k] * a[k];
    return sum;
  }

  // W (D - A_shift) / scale at point i.
  double target(std::size_t i) const {
    return static_cast<double>(problem_.weight[i] * (problem_.desired[i] - amplitude(i, shift_)) / scale_);
  }

  // Point i's two rows, in the orthonormal basis: W psi = (W phi) R^-1.
  void hold(std::size_t i) {
    if (held_[i]) return;
    held_[i] = true;
    rowPoint_.push_back(i);
    const std::size_t j = terms_.size();
    terms_.resize(j + n_);
    long double* psi = &terms_[j];
    weightedTerms(problem_, table_, i, psi);
    for (std::size_t k = 0; k < n_; ++k) {
      for (std::size_t l = 0; l < k; ++l) psi[k] -= psi[l] * r_[l * n_ + k];
      psi[k] /= r_[k * n_ + k];
    }
    rows_.addPoint(psi, n_, target(i));
  }

  // Every local maximum of the error above `threshold` not yet held becomes
  // a constraint; failing those, the largest point above it not yet held.
  // False when no point left out exceeds it.
  bool addCuts(long double threshold) {
    for (std::size_t i = 0; i < points_; ++i) {
      const bool peak = (i == 0 || error_[i] >= error_[i - 1]) && (i + 1 == points_ || error_[i] >= error_[i + 1]);
      if (error_[i] > threshold && peak) hold(i);
    }
    if (rows_.count() > 0) return true;
    std::size_t worst = points_;
    for (std::size_t i = 0; i < points_; ++i) {
      if (!held_[i] && error_[i] > threshold && (worst == points_ || error_[i] > error_[worst])) worst = i;
    }
    if (worst == points_) return false;
    hold(worst);
    return true;
  }

  // The coefficients found become the base of the next correction, their
  // largest error its unit. A column CLP left out of its basis keeps its
  // value in the next solve: it starts from 0, the new base holding it.
  void recentre(ClpSimplex& model, long double largest) {
    shift_ = a_;
    scale_ = largest;
    for (std::size_t j = 0; j < rowPoint_.size(); ++j) {
      const double bound = target(rowPoint_[j]);
      model.setRowUpper(static_cast<int>(2 * j), bound);
      model.setRowLower(static_cast<int>(2 * j + 1), bound);
    }
    double* x = model.primalColumnSolution();
    for (std::size_t k = 0; k < n_; ++k) {
      if (model.getColumnStatus(static_cast<int>(k)) != ClpSimplex::basic) x[k] = 0.0;
    }
  }

  const MinimaxProblem& problem_;
  const std::vector<long double>& table_;
  const std::size_t n_, points_;
  std::vector<long double> r_;  // n x n, row by row
  long double scale_ = 0.0L;
  std::vector<long double> shift_, a_, error_, x_;
  std::vector<bool> held_;
  std::vector<std::size_t> rowPoint_;  // the point of each pair of rows
  std::vector<long double> terms_;     // W psi of each pair of rows, n each
  Rows rows_;                          // rows not yet given to CLP
};

}  // namespace

MinimaxSolution solveWhole(const MinimaxProblem& problem, const SolveOptions& options) {
  return guarded([&](MinimaxSolution& solution) {
    if (!wellFormed(problem, solution)) return;
    const std::vector<long double> table = termTable(problem);
    const auto once = [&](const MinimaxProblem& p, MinimaxSolution& s) {
      solveWholeOnce(p, problem, table, options, s);
    };
    once(problem, solution);
    for (std::int32_t r = 0; r < options.refinements; ++r) refine(problem, table, solution, once);
  });
}

MinimaxSolution solveByCuts(const MinimaxProblem& problem, double relativeGap, std::int32_t maxSolves) {
  return guarded([&](MinimaxSolution& solution) {
    if (!wellFormed(problem, solution)) return;
    const std::vector<long double> table = termTable(problem);
    solution.coefficients.resize(at(problem.basis.count));
    CutLoop(problem, table).run(relativeGap, maxSolves, solution);
  });
}

}  // namespace lpcheck
