#pragma once
// The weighted Chebyshev approximation problem of a linear-phase FIR filter
// on a finite set of frequencies, written as a linear program and solved
// with CLP: an answer to the design problem that shares nothing with the
// exchange method, against which the engine's designs are checked and timed.
//
//   minimize delta  subject to  -delta <= W(f) (A(f) - D(f)) <= delta
//   at every point f, A(f) = sum of a(k) phi(k, f)
//
// The unknowns are the coefficients a(k) of the amplitude A of the filter's
// symmetry class and delta. Frequencies are in cycles per sample (0 to 0.5).
// Nothing here keeps global state; a solve allocates its own model.
#include <cstdint>
#include <string>
#include <vector>

namespace lpcheck {

// The four families of amplitude functions, omega = 2 pi f, k from 0:
//   Cosine      cos(k omega)          odd length, symmetric taps
//   HalfCosine  cos((k + 1/2) omega)  even length, symmetric taps
//   Sine        sin((k + 1) omega)    odd length, antisymmetric taps
//   HalfSine    sin((k + 1/2) omega)  even length, antisymmetric taps
enum class Family { Cosine, HalfCosine, Sine, HalfSine };

struct Basis {
  Family family = Family::Cosine;
  std::int32_t count = 0;  // number of terms, >= 1

  // The amplitude basis of a linear-phase filter of `numtaps` taps (>= 3):
  // (N + 1) / 2 cosines, N / 2 half cosines, (N - 1) / 2 sines or N / 2
  // half sines.
  static Basis linearPhase(std::int32_t numtaps, bool antisymmetric);

  // phi(k, f), k in 0 .. count - 1.
  long double term(std::int32_t k, long double f) const;
  // The sum of a(k) phi(k, f); a holds `count` values.
  long double amplitude(const std::vector<double>& a, long double f) const;
  // The taps (numtaps of them) whose amplitude is that sum, for the basis of
  // linearPhase(numtaps, ...): the centre tap a(0) and a(k) / 2 on either
  // side for cosines, a(k) / 2 mirrored (negated on the right for sines).
  std::vector<double> taps(const std::vector<double>& a) const;
};

// The amplitude of `taps` at f by the direct sum over the taps, in long
// double, about the centre c = (N - 1) / 2: the sum of h(n) cos(omega (n - c))
// for symmetric taps, of h(n) sin(omega (c - n)) for antisymmetric ones (the
// sign that makes a differentiator's amplitude rise with f).
long double amplitudeOfTaps(const std::vector<double>& taps, bool antisymmetric, long double f);

struct MinimaxProblem {
  Basis basis;
  std::vector<double> frequency;  // cycles per sample
  std::vector<double> desired;    // D at each point
  std::vector<double> weight;     // W at each point, > 0 and finite
};

// The largest |W (A - D)| of coefficients `a` over the problem's points, in
// long double.
long double maxWeightedError(const MinimaxProblem& problem, const std::vector<double>& a);

struct MinimaxSolution {
  bool solved = false;
  std::string message;  // why not, when !solved
  // The LP's optimal delta over the constraints CLP was given, within CLP's
  // tolerances: for the whole problem its optimum; by cuts that of the
  // points held.
  double delta = 0.0;
  // A lower bound of the whole problem's optimum that does not rest on
  // CLP's tolerances: CLP's dual values at its active points, projected in
  // long double onto the multipliers that annihilate every term
  // (lpcheck/multiplier_bound.h), applied to the problem's own desired
  // values. The best such bound of the solves made; 0 before any.
  double lowerBound = 0.0;
  // The largest weighted error of `coefficients` over every point (long
  // double evaluation): an upper bound of the whole problem's optimum.
  double maxError = 0.0;
  std::vector<double> coefficients;
  std::int32_t solves = 0;  // LP solves made
  std::int32_t points = 0;  // points whose two constraints CLP held at the end
};

// CLP's methods: its own choice, dual or primal simplex, or the barrier
// (interior point) method with a crossover to a basic solution.
enum class Method { Automatic, DualSimplex, PrimalSimplex, Barrier };

struct SolveOptions {
  // CLP's primal and dual feasibility tolerances; 0 keeps its defaults (1e-7).
  double tolerance = 0.0;
  Method method = Method::Automatic;
  // CLP's scaling mode (0 none, 1 equilibrium, 2 geometric, 3 automatic);
  // -1 keeps its default, automatic, which can stop short of the optimum
  // by 1e-7 of delta.
  std::int32_t scaling = -1;
  // Steps of iterative refinement after the first solve: the problem again
  // for the correction, its residuals divided by delta, so that CLP's
  // absolute tolerances act relative to delta. One brings the optimum to
  // about 1e-12 of delta.
  std::int32_t refinements = 0;
};

// The whole problem given to CLP at once (2 rows per point) and solved by
// the method of `options`, with CLP's presolve. maxError is evaluated afterwards.
MinimaxSolution solveWhole(const MinimaxProblem& problem, const SolveOptions& options = {});

// The same optimum by cutting planes, solved to both bounds: CLP solves
// the problem on about four points per term, evenly spread, and the last
// point; then the local maxima of the error that exceed delta
// (1 + relativeGap) are added and the LP is solved again by the dual
// simplex from its last basis. CLP solves for a correction to coefficients
// found before, in units of their error, so that its absolute tolerances
// act relative to the optimum however small it is against the desired
// values; when no point left out exceeds delta but the bounds still
// differ, the coefficients found become the new base (iterative
// refinement). Solved when the largest error of the coefficients found
// (kept in long double) is at most lowerBound (1 + relativeGap): the
// optimum is then known to that share from both sides. `coefficients` are
// their 64-bit roundings, and maxError the largest error of those.
// Unsolved, with both bounds in the message, after `maxSolves` solves.
// Far cheaper than solveWhole on dense grids.
MinimaxSolution solveByCuts(const MinimaxProblem& problem, double relativeGap = 1e-9, std::int32_t maxSolves = 200);

}  // namespace lpcheck
