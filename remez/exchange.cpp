#include "remez/exchange.h"

#include <cfenv>
#include <cmath>

#include "io/narrowing.h"
#include "parallel/worker_environment.h"
#include "remez/coefficient_recovery.h"
#include "remez/engine_sweep.h"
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

// Rough cost of an extended cosine of an argument beyond pi/4, in the same
// units.
constexpr std::int64_t cosineCost = 250;

// The working values of one iteration's search for the new extremal set.
struct Search {
  GridProblem& problem;
  std::uint32_t iteration;  // the number the errors formed in this search carry
  bool pairs;               // the walk forms errors two at a time (none were formed ahead)
  bool testsPairs;          // with pairs: each pair's flags are tested as it is formed
  int knownFaults;          // with testsPairs: the fault kinds raised before the latest error formed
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

// Forms the abscissa of every grid point once, on the pool's threads. A
// point whose cosine raised a fault is marked, and is formed again wherever
// it is read.
void formGridAbscissae(GridProblem& p, SweepPool& pool) {
  EngineRows& rows = p.rows;
  auto sweep = [&](std::int32_t first, std::int32_t last) {
    for (std::int32_t l = first; l <= last; ++l) rows.gridAbscissae[l] = abscissaOf(p, p.grid[l]);
    const bool faulted = takeFaultFlags();
    for (std::int32_t l = first; l <= last; ++l) {
      // Only a block that raised a fault tests its points one by one.
      if (faulted) {
        rows.gridAbscissae[l] = abscissaOf(p, p.grid[l]);
        rows.gridAbscissaState[l] = takeFaultFlags() ? abscissaFaulted : abscissaFormed;
      } else {
        rows.gridAbscissaState[l] = abscissaFormed;
      }
    }
  };
  pool.sweep(1, p.gridCount, cosineCost, sweep);
}

// abscissaOf(grid(l)): the value formed before, or where that faulted the
// cosine formed here, raising its fault where a single pass raises it. A
// pending point (the calling thread's walk forms the abscissae as it first
// reads them) is formed here and kept: its fault, if any, is then raised on
// the calling thread, whose flags stay raised until the design ends.
double gridAbscissa(GridProblem& p, std::int32_t l) {
  std::uint8_t& state = p.rows.gridAbscissaState[l];
  if (state == abscissaFormed) return p.rows.gridAbscissae[l];
  const double x = abscissaOf(p, p.grid[l]);
  if (state == abscissaPending) {
    p.rows.gridAbscissae[l] = x;
    state = abscissaFormed;
  }
  return x;
}

// (value of the polynomial - desired) x weight at grid index l, rounded to
// 32 bits (without the wait: the exchange runs with every exception masked).
float weightedError(const GridProblem& p, std::int32_t l, double value) {
  return round32Masked((static_cast<long double>(value) - p.gridDesired[l]) * p.gridWeight[l]);
}

float weightedErrorAt(GridProblem& p, std::int32_t l, std::int32_t n) {
  return weightedError(p, l, interpolateAtAbscissa(p, gridAbscissa(p, l), n));
}

// Forms the errors at l and, ahead of its reading, at partner, in one pass
// of the two interleaved sums (which costs little more than one). Forming an
// error early changes nothing as long as it raises no fault the flags did
// not already hold: then both are kept (true). Otherwise the flags go back
// to what they were, no abscissa formed here is kept, and nothing is formed
// (false). Without testsPairs both are kept, and the whole search is tested
// once it ends (exchangePoints).
bool formErrorPair(Search& s, std::int32_t l, std::int32_t partner) {
  GridProblem& p = s.problem;
  EngineRows& rows = p.rows;
  std::uint8_t& stateAtL = rows.gridAbscissaState[l];
  std::uint8_t& stateAtPartner = rows.gridAbscissaState[partner];
  if (stateAtL == abscissaFaulted || stateAtPartner == abscissaFaulted) return false;
  const std::uint8_t before[2] = {stateAtL, stateAtPartner};
  const double x[2] = {gridAbscissa(p, l), gridAbscissa(p, partner)};
  double value[2];
  interpolateAtAbscissaPair(p, x, s.n, value);
  const float errorAtL = weightedError(p, l, value[0]);
  const float errorAtPartner = weightedError(p, partner, value[1]);
  const int newFaults = s.testsPairs ? raisedFaultKinds() & ~s.knownFaults : 0;
  if (newFaults != 0) {
    std::feclearexcept(newFaults);
    stateAtL = before[0];
    stateAtPartner = before[1];
    return false;
  }
  rows.error[l] = errorAtL;
  rows.error[partner] = errorAtPartner;
  rows.errorIteration[l] = rows.errorIteration[partner] = s.iteration;
  return true;
}

// The weighted error at l with the sign the search wants. Each error is
// formed once per iteration, ahead on the pool or when first read: the
// search reads only values of this iteration, and a value formed again is
// the same, so keeping it changes neither a result nor where a fault (whose
// flag stays raised until the search ends) is first raised. `partner`, when
// not 0, is the point the search will probably read next; the walk of the
// calling thread forms its error together with l's.
float signedError(Search& s, std::int32_t l, std::int32_t partner = 0) {
  EngineRows& rows = s.problem.rows;
  if (rows.errorIteration[l] != s.iteration) {
    const bool paired =
        s.pairs && partner > 0 && rows.errorIteration[partner] != s.iteration && formErrorPair(s, l, partner);
    if (!paired) {
      rows.error[l] = weightedErrorAt(s.problem, l, s.n);
      rows.errorIteration[l] = s.iteration;
      if (s.testsPairs) s.knownFaults = raisedFaultKinds();
    }
  }
  const float e = rows.error[l];
  return s.errorSign > 0 ? e : -e;
}

// The next point up from l within the current search, or 0.
std::int32_t above(const Search& s, std::int32_t l) { return l + 1 < s.upperLimit ? l + 1 : 0; }
// The next point down from l within the current search, or 0.
std::int32_t below(const Search& s, std::int32_t l) { return l - 1 > s.lowerLimit ? l - 1 : 0; }

// Whether the pool puts more than one thread on an iteration's errors:
// then every error is formed ahead, on the threads; otherwise the search
// forms only the errors it reads, on the calling thread.
bool errorsGoAhead(const GridProblem& p, std::int32_t n, const SweepPool& pool) {
  return pool.threadsFor(p.gridCount, static_cast<std::int64_t>(n) * interpolationTermCost) > 1;
}

// Forms every grid point's error of this iteration on the pool's threads,
// two points at a time. A pair whose computation raised a fault is left
// unmarked, so the search forms each of its errors again when it reaches
// it, in the search's order; an entry the search never reads has no effect.
void computeErrorsAhead(GridProblem& p, std::int32_t n, std::uint32_t iteration, SweepPool& pool) {
  EngineRows& rows = p.rows;
  auto sweep = [&](std::int32_t first, std::int32_t last) {
    std::int32_t l = first;
    for (; l < last; l += 2) {
      const double x[2] = {gridAbscissa(p, l), gridAbscissa(p, l + 1)};
      double value[2];
      interpolateAtAbscissaPair(p, x, n, value);
      rows.error[l] = weightedError(p, l, value[0]);
      rows.error[l + 1] = weightedError(p, l + 1, value[1]);
      if (!takeFaultFlags()) rows.errorIteration[l] = rows.errorIteration[l + 1] = iteration;
    }
    if (l == last) {
      rows.error[l] = weightedErrorAt(p, l, n);
      if (!takeFaultFlags()) rows.errorIteration[l] = iteration;
    }
  };
  pool.sweep(1, p.gridCount, static_cast<std::int64_t>(n) * interpolationTermCost, sweep);
}

// Point j moves to the top of the ascent that starts at l (whose signed error
// exceeded the level): the climb stops at the first point that does not
// strictly exceed the running level.
void climbAndSettle(Search& s, std::int32_t l, float errorAtL) {
  s.comparisonLevel = errorAtL;
  for (;;) {
    ++l;
    if (l >= s.upperLimit) break;
    const float e = signedError(s, l, above(s, l));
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
    const float e = signedError(s, l, below(s, l));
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

  // The point below is read next unless the error above climbs.
  std::int32_t l = point + 1;
  if (l < s.upperLimit) {
    const float e = signedError(s, l, point - 1 > s.lowerLimit ? point - 1 : 0);
    if (e > s.comparisonLevel) return climbAndSettle(s, l, e);
  }

  for (l = point - 1; l > s.lowerLimit; --l) {
    const float e = signedError(s, l, s.changeCount == 0 ? below(s, l) : 0);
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
    const float e = signedError(s, l, above(s, l));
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
// the pool's threads, four or two at a time, and a block whose products
// raised a fault formed again here one by one, so that the calling thread's
// flags end as one pass leaves them.
void formLagrangeWeights(GridProblem& p, std::int32_t n, std::int32_t stride, SweepPool& pool) {
  bool faulted[extremalCapacity + 1];
  auto sweep = [&](std::int32_t first, std::int32_t last) {
    std::int32_t j = first;
    for (; j + 3 <= last; j += 4) {
      double weight[4];
      lagrangeWeightQuad(p, j, n, stride, weight);
      const bool blockFaulted = takeFaultFlags();
      for (std::int32_t i = 0; i < 4; ++i) {
        p.lagrangeWeights[j + i] = weight[i];
        faulted[j + i] = blockFaulted;
      }
    }
    for (; j < last; j += 2) {
      double weight[2];
      lagrangeWeightPair(p, j, n, stride, weight);
      p.lagrangeWeights[j] = weight[0];
      p.lagrangeWeights[j + 1] = weight[1];
      faulted[j] = faulted[j + 1] = takeFaultFlags();
    }
    if (j == last) {
      p.lagrangeWeights[j] = lagrangeWeight(p, j, n, stride);
      faulted[j] = takeFaultFlags();
    }
  };
  engineSweep(pool, 1, n, static_cast<std::int64_t>(n) * productTermCost, sweep);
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
// design: before the zero-weight test and before the deviation is shown;
// the roundings between them do not wait.
Reference solveReference(GridProblem& p, std::int32_t n, std::int32_t& deviationSign, double& signedDeviation,
                         SweepPool& pool) {
  const std::int32_t* ext = p.extremalIndices;
  for (std::int32_t j = 1; j <= n; ++j) {
    p.abscissae[j] = gridAbscissa(p, ext[j]);
  }
  const std::int32_t productStride = (p.cosineCount - 1) / 15 + 1;
  formLagrangeWeights(p, n, productStride, pool);
  if (faultRaised()) return Reference::FaultBeforeDeviation;
  if (extremalWeightIsZero(p, n)) return Reference::ZeroWeight;

  double numerator = 0.0;
  double denominator = 0.0;
  std::int32_t sign = 1;
  for (std::int32_t j = 1; j <= n; ++j) {
    numerator = round64Masked(numerator + static_cast<long double>(p.lagrangeWeights[j]) * p.gridDesired[ext[j]]);
    denominator =
        round64Masked(denominator + static_cast<long double>(sign) * p.lagrangeWeights[j] / p.gridWeight[ext[j]]);
    sign = -sign;
  }
  p.deviation = round64(static_cast<long double>(numerator) / denominator);
  if (faultRaised()) return Reference::FaultBeforeDeviation;
  signedDeviation = p.deviation;

  deviationSign = p.deviation > 0.0 ? -1 : 1;
  p.deviation = round64(static_cast<long double>(-deviationSign) * p.deviation);
  std::int32_t ordinateSign = deviationSign;
  for (std::int32_t j = 1; j <= n; ++j) {
    p.ordinates[j] = round64Masked(p.gridDesired[ext[j]] +
                                   static_cast<long double>(ordinateSign) * p.deviation / p.gridWeight[ext[j]]);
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
Step searchNewSet(Search& s, std::int32_t deviationSign) {
  GridProblem& p = s.problem;
  const std::int32_t n = s.n;
  std::int32_t* ext = p.extremalIndices;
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
    const float e = signedError(s, l, above(s, l));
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
    const float e = signedError(s, l, below(s, l));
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

// The search's start: the level and the sign of the first point's error.
Search searchOf(GridProblem& p, std::int32_t n, std::int32_t deviationSign, std::uint32_t iteration, bool pairs,
                bool testsPairs) {
  return Search{.problem = p,
                .iteration = iteration,
                .pairs = pairs,
                .testsPairs = testsPairs,
                .knownFaults = testsPairs ? raisedFaultKinds() : 0,
                .n = n,
                .deviation = round32(p.deviation),
                .errorSign = -deviationSign,
                .comparisonLevel = 0.0f,
                .lowerLimit = 0,
                .upperLimit = 0,
                .changeCount = 0,
                .j = 1,
                .firstErrorLevel = 0.0f};
}

// One iteration's search. With the errors formed ahead on the threads it
// only reads them. On the calling thread the walk forms each error as it
// first reads it, with a partner ahead, and tests the flags once, at the
// end: a partner that raised no new fault kind changes nothing, which is the
// common case. Should the search have raised a new kind, the extremal set,
// the abscissae's states, the errors of this iteration and the flags go
// back to what they were, and the search runs again testing each pair as
// it forms it, so that only the faults of the errors it reads stay raised.
Step exchangePoints(GridProblem& p, std::int32_t n, std::int32_t deviationSign, std::uint32_t iteration, bool ahead,
                    SweepPool& pool) {
  if (ahead) {
    computeErrorsAhead(p, n, iteration, pool);
    Search s = searchOf(p, n, deviationSign, iteration, false, false);
    return searchNewSet(s, deviationSign);
  }
  EngineRows& rows = p.rows;
  const int faultsBefore = raisedFaultKinds();
  std::int32_t extremalBefore[extremalCapacity + 1];
  for (std::int32_t j = 1; j <= n + 1; ++j) extremalBefore[j] = p.extremalIndices[j];
  for (std::int32_t l = 1; l <= p.gridCount; ++l) rows.abscissaStateBefore[l] = rows.gridAbscissaState[l];

  Search untested = searchOf(p, n, deviationSign, iteration, true, false);
  const Step step = searchNewSet(untested, deviationSign);
  const int newFaults = raisedFaultKinds() & ~faultsBefore;
  if (newFaults == 0) return step;

  std::feclearexcept(newFaults);
  for (std::int32_t j = 1; j <= n + 1; ++j) p.extremalIndices[j] = extremalBefore[j];
  for (std::int32_t l = 1; l <= p.gridCount; ++l) {
    rows.gridAbscissaState[l] = rows.abscissaStateBefore[l];
    if (rows.errorIteration[l] == iteration) rows.errorIteration[l] = 0;
  }
  Search tested = searchOf(p, n, deviationSign, iteration, true, true);
  return searchNewSet(tested, deviationSign);
}

}  // namespace

EngineOutcome runExchange(GridProblem& problem, std::int32_t limit, ExchangeTrace& trace, SweepPool& pool) {
  MaskedRegion masked;
  const std::int32_t n = problem.cosineCount + 1;
  // With the errors formed ahead on threads every abscissa is needed and
  // formed now, on the threads too; the calling thread's walk forms them as
  // it reads them.
  const bool ahead = errorsGoAhead(problem, n, pool);
  if (ahead) {
    formGridAbscissae(problem, pool);
  } else {
    for (std::int32_t l = 1; l <= problem.gridCount; ++l) problem.rows.gridAbscissaState[l] = abscissaPending;
  }
  for (std::int32_t l = 1; l <= problem.gridCount; ++l) problem.rows.errorIteration[l] = 0;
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
    const Step step =
        exchangePoints(problem, n, deviationSign, static_cast<std::uint32_t>(problem.iterationCount), ahead, pool);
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
