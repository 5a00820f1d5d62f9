#include "remez/exchange.h"

#include <cmath>

#include "io/narrowing.h"
#include "parallel/worker_environment.h"
#include "remez/coefficient_recovery.h"
#include "remez/fault_flags.h"
#include "remez/lagrange.h"

namespace filterdesign::detail {

namespace {

// A surplus extremum must beat the reference level by this factor (a 32-bit
// constant, 1.0000100135803223).
constexpr float surplusMargin = 1.00001f;

// Rough cost of one term of a grid point's interpolation (a division and a
// product-sum in extended precision), in the pool's units.
constexpr std::int64_t interpolationTermCost = 12;

// Rough cost of one factor of a Lagrange weight's product, in the same units.
constexpr std::int64_t productTermCost = 8;

// The weighted error at every grid point of one iteration, computed ahead
// on the pool when the pool would put more than one thread on it. The
// search reads an entry only where it would compute the error itself, so an
// entry it never reads has no effect; an entry whose computation raised a
// fault is computed again when the search reaches it, in the search's order.
struct ErrorTable {
  float error[gridCapacity + 1];
  bool faulted[gridCapacity + 1];
};

// The working values of one iteration's search for the new extremal set.
struct Search {
  GridProblem& problem;
  const ErrorTable* ahead;  // the errors computed ahead, or none
  std::int32_t n;           // number of extremal points
  float deviation;          // the reference level, rounded to 32 bits
  std::int32_t errorSign;   // sign the error must have at the point searched
  float comparisonLevel;    // level a candidate's signed error must exceed
  std::int32_t lowerLimit;  // exclusive bounds of the current search
  std::int32_t upperLimit;
  std::int32_t changeCount;  // points settled through a change
  std::int32_t j;            // extremal point being searched
  float firstErrorLevel;     // comparisonLevel after the first point
};

// (polynomial - desired) x weight at grid index l, rounded to 32 bits.
float weightedErrorAt(const GridProblem& p, std::int32_t l, std::int32_t n) {
  return round32((static_cast<long double>(interpolateAt(p, l, n)) - p.gridDesired[l]) * p.gridWeight[l]);
}

// The weighted error at l with the sign the search wants.
float signedError(const Search& s, std::int32_t l) {
  const bool ready = s.ahead != nullptr && !s.ahead->faulted[l];
  const float weightedError = ready ? s.ahead->error[l] : weightedErrorAt(s.problem, l, s.n);
  return s.errorSign > 0 ? weightedError : -weightedError;
}

// Fills the table on the pool's threads; false, with nothing computed, when
// the pool would keep the sweep on the calling thread, which then computes
// only the errors the search reads.
bool computeErrorsAhead(const GridProblem& p, std::int32_t n, WorkerPool& pool, ErrorTable& table) {
  const std::int64_t pointCost = static_cast<std::int64_t>(n) * interpolationTermCost;
  if (pool.threadsFor(p.gridCount, pointCost) <= 1) return false;
  auto sweep = [&](std::int32_t first, std::int32_t last) {
    for (std::int32_t l = first; l <= last; ++l) {
      table.error[l] = weightedErrorAt(p, l, n);
      table.faulted[l] = takeFaultFlags();
    }
  };
  pool.sweep(1, p.gridCount, pointCost, sweep);
  return true;
}

// Point j moves to the top of the ascent that starts at l (whose signed error
// exceeded the level): the climb stops at the first point that does not
// strictly exceed the running level.
void climbAndSettle(Search& s, std::int32_t l, float errorAtL) {
  s.comparisonLevel = errorAtL;
  for (;;) {
    ++l;
    if (l >= s.upperLimit) break;
    const float e = signedError(s, l);
    if (!(e > s.comparisonLevel)) break;
    s.comparisonLevel = e;
  }
  s.problem.extremalIndices[s.j] = l - 1;
  s.lowerLimit = l - 1;
  ++s.j;
  ++s.changeCount;
}

// The same downwards from l.
void descendAndSettle(Search& s, std::int32_t l, float errorAtL) {
  s.comparisonLevel = errorAtL;
  for (;;) {
    --l;
    if (l <= s.lowerLimit) break;
    const float e = signedError(s, l);
    if (!(e > s.comparisonLevel)) break;
    s.comparisonLevel = e;
  }
  s.lowerLimit = s.problem.extremalIndices[s.j];
  s.problem.extremalIndices[s.j] = l + 1;
  ++s.j;
  ++s.changeCount;
}

void keepPoint(Search& s) {
  s.lowerLimit = s.problem.extremalIndices[s.j];
  ++s.j;
}

// One extremal point: first upwards, then downwards, then upwards again
// beyond the neighbour already tried. Advances s.j by one.
void searchExtremalPoint(Search& s) {
  std::int32_t* ext = s.problem.extremalIndices;
  const std::int32_t point = ext[s.j];
  s.upperLimit = ext[s.j + 1];
  s.errorSign = -s.errorSign;
  if (s.j == 2) s.firstErrorLevel = s.comparisonLevel;
  s.comparisonLevel = s.deviation;

  std::int32_t l = point + 1;
  if (l < s.upperLimit) {
    const float e = signedError(s, l);
    if (e > s.comparisonLevel) return climbAndSettle(s, l, e);
  }

  for (l = point - 1; l > s.lowerLimit; --l) {
    const float e = signedError(s, l);
    if (e > s.comparisonLevel) return descendAndSettle(s, l, e);
    // Once a point has moved, only the nearest neighbour below is tried.
    if (s.changeCount > 0) return keepPoint(s);
  }

  l = point + 1;
  if (s.changeCount > 0) {
    // Settled in place: counts as a change.
    s.lowerLimit = point;
    ++s.j;
    ++s.changeCount;
    return;
  }
  for (;;) {
    ++l;
    if (l >= s.upperLimit) return keepPoint(s);
    const float e = signedError(s, l);
    if (e > s.comparisonLevel) return climbAndSettle(s, l, e);
  }
}

bool extremalWeightIsZero(const GridProblem& p, std::int32_t n) {
  for (std::int32_t j = 1; j <= n; ++j) {
    if (p.gridWeight[p.extremalIndices[j]] == 0.0f) return true;
  }
  return false;
}

// The Lagrange weights of the extremal set, independent products: formed on
// the pool's threads, and one whose product raised a fault formed again
// here, so that the calling thread's flags end as one pass leaves them.
void formLagrangeWeights(GridProblem& p, std::int32_t n, std::int32_t stride, WorkerPool& pool) {
  bool faulted[extremalCapacity + 1];
  auto sweep = [&](std::int32_t first, std::int32_t last) {
    for (std::int32_t j = first; j <= last; ++j) {
      p.lagrangeWeights[j] = lagrangeWeight(p, j, n, stride);
      faulted[j] = takeFaultFlags();
    }
  };
  pool.sweep(1, n, static_cast<std::int64_t>(n) * productTermCost, sweep);
  for (std::int32_t j = 1; j <= n; ++j) {
    if (faulted[j]) p.lagrangeWeights[j] = lagrangeWeight(p, j, n, stride);
  }
}

// What became of one iteration's reference: solved, or ended by a zero
// weight or a fault, before or after its deviation was formed.
enum class Reference { Solved, ZeroWeight, FaultBeforeDeviation, FaultAfterDeviation };

// The weights, the reference deviation and the values of the interpolating
// polynomial at the current extremal set. Sets the deviation sign: -1 when
// the raw deviation is positive, else +1, and keeps the signed deviation in
// `signedDeviation`. The flags are tested where a fault has to end the
// design: before the zero-weight test and before the deviation is shown.
Reference solveReference(GridProblem& p, std::int32_t n, std::int32_t& deviationSign, double& signedDeviation,
                         WorkerPool& pool) {
  const std::int32_t* ext = p.extremalIndices;
  for (std::int32_t j = 1; j <= n; ++j) {
    p.abscissae[j] = abscissaOf(p, p.grid[ext[j]]);
  }
  const std::int32_t productStride = (p.cosineCount - 1) / 15 + 1;
  formLagrangeWeights(p, n, productStride, pool);
  if (faultRaised()) return Reference::FaultBeforeDeviation;
  if (extremalWeightIsZero(p, n)) return Reference::ZeroWeight;

  double numerator = 0.0;
  double denominator = 0.0;
  std::int32_t sign = 1;
  for (std::int32_t j = 1; j <= n; ++j) {
    numerator = round64(numerator + static_cast<long double>(p.lagrangeWeights[j]) * p.gridDesired[ext[j]]);
    denominator = round64(denominator + static_cast<long double>(sign) * p.lagrangeWeights[j] / p.gridWeight[ext[j]]);
    sign = -sign;
  }
  p.deviation = round64(static_cast<long double>(numerator) / denominator);
  if (faultRaised()) return Reference::FaultBeforeDeviation;
  signedDeviation = p.deviation;

  deviationSign = p.deviation > 0.0 ? -1 : 1;
  p.deviation = round64(static_cast<long double>(-deviationSign) * p.deviation);
  std::int32_t ordinateSign = deviationSign;
  for (std::int32_t j = 1; j <= n; ++j) {
    p.ordinates[j] =
        round64(p.gridDesired[ext[j]] + static_cast<long double>(ordinateSign) * p.deviation / p.gridWeight[ext[j]]);
    ordinateSign = -ordinateSign;
  }
  return faultRaised() ? Reference::FaultAfterDeviation : Reference::Solved;
}

enum class Step { NextIteration, Converged };

// Searches the new extremal set, then a surplus extremum below the first and
// one above the last point, and rearranges the set for the next iteration.
// The ends: none found (converged unless a point moved), only one below (the
// set moves up a slot and drops its last point), one above (the set drops
// its first point, and with it a point found below).
Step exchangePoints(GridProblem& p, std::int32_t n, std::int32_t deviationSign, WorkerPool& pool, ErrorTable& table) {
  std::int32_t* ext = p.extremalIndices;
  Search s{p, nullptr, n, round32(p.deviation), -deviationSign, 0.0f, 0, 0, 0, 1, 0.0f};
  if (computeErrorsAhead(p, n, pool, table)) s.ahead = &table;
  std::int32_t firstBound = ext[1];
  std::int32_t lastBound = ext[n];
  while (s.j <= n) searchExtremalPoint(s);
  const float lastErrorLevel = s.comparisonLevel;

  // Below the first point: beyond the level at the last point. A point found
  // is stored in slot n + 1.
  firstBound = firstBound < ext[1] ? firstBound : ext[1];
  lastBound = lastBound > ext[n] ? lastBound : ext[n];
  const std::int32_t lastErrorSign = s.errorSign;
  s.errorSign = -deviationSign;
  s.upperLimit = firstBound;
  s.comparisonLevel = round32(static_cast<long double>(lastErrorLevel) * surplusMargin);
  bool surplusBelow = false;
  for (std::int32_t l = 1; l < s.upperLimit; ++l) {
    const float e = signedError(s, l);
    if (e > s.comparisonLevel) {
      s.j = n + 1;
      climbAndSettle(s, l, e);
      surplusBelow = true;
      break;
    }
  }
  if (surplusBelow) {
    if (s.comparisonLevel > s.firstErrorLevel) s.firstErrorLevel = s.comparisonLevel;
    firstBound = ext[n + 1];
  }

  // Above the last point: beyond the higher of the levels at the first
  // point and below it. It wins over a point found below.
  s.lowerLimit = lastBound;
  s.errorSign = -lastErrorSign;
  s.comparisonLevel = round32(static_cast<long double>(s.firstErrorLevel) * surplusMargin);
  for (std::int32_t l = p.gridCount; l > s.lowerLimit; --l) {
    const float e = signedError(s, l);
    if (e > s.comparisonLevel) {
      s.j = n + 1;
      descendAndSettle(s, l, e);
      const std::int32_t surplus = ext[n + 1];
      for (std::int32_t i = 1; i <= p.cosineCount; ++i) ext[i] = ext[i + 1];
      ext[n] = surplus;
      return Step::NextIteration;
    }
  }
  if (surplusBelow) {
    for (std::int32_t i = 1; i <= p.cosineCount; ++i) ext[n + 1 - i] = ext[n - i];
    ext[1] = firstBound;
    return Step::NextIteration;
  }
  return s.changeCount > 0 ? Step::NextIteration : Step::Converged;
}

}  // namespace

EngineOutcome runExchange(GridProblem& problem, std::int32_t limit, ExchangeTrace& trace, WorkerPool& pool) {
  MaskedRegion masked;
  const std::int32_t n = problem.cosineCount + 1;
  ErrorTable table;  // refilled by every iteration that computes ahead
  trace.end = ExchangeEnd::Interrupted;
  trace.deviationCount = 0;
  problem.iterationCount = 0;
  float previousDeviation = -1.0f;
  for (;;) {
    problem.extremalIndices[n + 1] = problem.gridCount + 1;  // end marker
    ++problem.iterationCount;
    if (problem.iterationCount > limit) {
      trace.end = ExchangeEnd::IterationLimit;
      break;
    }
    std::int32_t deviationSign = 1;
    double signedDeviation = 0.0;
    const Reference reference = solveReference(problem, n, deviationSign, signedDeviation, pool);
    if (reference == Reference::ZeroWeight) return EngineOutcome::ZeroWeight;
    if (reference == Reference::FaultBeforeDeviation) return EngineOutcome::BrokeDownInRounding;
    trace.deviations[++trace.deviationCount] = signedDeviation;
    if (reference == Reference::FaultAfterDeviation) return EngineOutcome::BrokeDownInRounding;
    if (problem.deviation <= previousDeviation) {
      trace.end = ExchangeEnd::DeviationStalled;
      break;
    }
    previousDeviation = round32(problem.deviation);
    const Step step = exchangePoints(problem, n, deviationSign, pool, table);
    // The search only compares and moves indices within their bounds; a
    // fault in it ends the design here, before the next deviation.
    if (faultRaised()) return EngineOutcome::BrokeDownInRounding;
    if (step == Step::Converged) {
      trace.end = ExchangeEnd::Converged;
      break;
    }
  }
  recoverCoefficients(problem, pool);
  return faultRaised() ? EngineOutcome::BrokeDownInRounding : EngineOutcome::Completed;
}

}  // namespace filterdesign::detail
