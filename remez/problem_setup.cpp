#include "remez/problem_setup.h"

#include <cmath>

#include "io/narrowing.h"
#include "remez/fault_flags.h"

namespace filterdesign::detail {

namespace {

// The largest cosineCount the extremal arrays hold (a filter of 400 taps).
constexpr std::int32_t maxCosineCount = extremalCapacity - 2;

// The desired value and the weight at one point, the desired value first.
// A fault already raised ends the set-up before the next call: a caller's
// function (a user hook that stops the program, say) never runs after one.
// Functions that may run after a fault are called without the test.
bool evaluatePoint(const PointFunctions& functions, GridProblem& problem, std::int32_t j, float pointFrequency,
                   std::int32_t band) {
  const bool tested = !functions.mayRunAfterFault;
  if (tested && faultRaised()) return false;
  const float desired = functions.desired(functions.context, pointFrequency, band);
  if (tested && faultRaised()) return false;
  const float weight = functions.weight(functions.context, pointFrequency, band);
  problem.gridDesired[j] = desired;
  problem.gridWeight[j] = weight;
  return true;
}

}  // namespace

std::int32_t cosineCountOf(std::int32_t filterLength, std::int32_t filterType) {
  const std::int32_t halfLength = filterLength / 2;
  return filterLength % 2 == 1 && filterType == 1 ? halfLength + 1 : halfLength;
}

double gridProduct(std::int32_t gridDensity, std::int32_t cosineCount) {
  // Formed in 64 bits: a typed density can be any 32-bit integer.
  return round64(static_cast<std::int64_t>(gridDensity) * cosineCount);
}

bool checkGridCapacity(std::int32_t gridDensity, std::int32_t cosineCount) {
  return static_cast<std::int64_t>(gridDensity) * cosineCount <= maxGridProduct;
}

EngineOutcome buildBandGrid(const DesignSpec& request, const PointFunctions& functions, GridProblem& problem,
                            const ProblemShape& shape) {
  std::int32_t j = 1;
  std::int32_t lowerEdge = 1;  // EDGE index of the band's lower edge
  std::int32_t band = 1;
  for (;;) {
    const float upperEdge = round32(request.EDGE[lowerEdge + 1]);
    // Each next point is the previous one rounded to 32 bits plus the
    // spacing; a spacing below half a 32-bit step never advances and runs
    // into the capacity.
    for (;;) {
      const float pointFrequency = round32(problem.grid[j]);
      if (!evaluatePoint(functions, problem, j, pointFrequency, band)) return EngineOutcome::BrokeDownInRounding;
      ++j;
      if (j > gridCapacity) return EngineOutcome::GridSpacingBelowPrecision;
      problem.grid[j] = round64(static_cast<long double>(pointFrequency) + shape.gridSpacing);
      if (!(problem.grid[j] <= upperEdge)) break;
    }
    // The band's last point moves onto its upper edge.
    problem.grid[j - 1] = upperEdge;
    if (!evaluatePoint(functions, problem, j - 1, upperEdge, band)) return EngineOutcome::BrokeDownInRounding;
    ++band;
    lowerEdge += 2;
    if (band > request.bandCount) {
      problem.gridCount = j - 1;  // grid(j) keeps the last probe; nothing reads it
      return EngineOutcome::Completed;
    }
    problem.grid[j] = request.EDGE[lowerEdge];
  }
}

EngineOutcome applySymmetryFactor(GridProblem& problem, const ProblemShape& shape) {
  if (shape.antisymmetric == 0 && shape.oddLength == 1) return EngineOutcome::Completed;
  // twoPi is exactly twice the 64-bit pi, so halving it gives pi back.
  const long double pi = static_cast<long double>(problem.twoPi) * 0.5L;
  for (std::int32_t j = 1; j <= problem.gridCount; ++j) {
    const long double f = problem.grid[j];
    float symmetryFactor;
    if (shape.antisymmetric == 0) {
      symmetryFactor = round32(cosl(pi * f));
    } else if (shape.oddLength == 1) {
      symmetryFactor = round32(sinl(problem.twoPi * f));
    } else {
      symmetryFactor = round32(sinl(pi * f));
    }
    if (symmetryFactor == 0.0f) return EngineOutcome::SymmetryFactorZero;
    problem.gridDesired[j] = round64(static_cast<long double>(problem.gridDesired[j]) / symmetryFactor);
    problem.gridWeight[j] = round32(static_cast<long double>(problem.gridWeight[j]) * symmetryFactor);
  }
  return EngineOutcome::Completed;
}

void makeInitialGuess(GridProblem& problem) {
  const std::int32_t count = problem.cosineCount;
  const float spacing = round32(static_cast<long double>(problem.gridCount - 1) / count);
  for (std::int32_t j = 1; j <= count; ++j) {
    // Truncated from the extended value, before any rounding.
    const long double offset = round32(j - 1);
    problem.extremalIndices[j] = truncate32(offset * spacing + 1.0L);
  }
  problem.extremalIndices[count + 1] = problem.gridCount;
}

namespace {

EngineOutcome buildProblem(const DesignSpec& request, const PointFunctions& functions, GridProblem& problem,
                           ProblemShape& shape) {
  shape.antisymmetric = request.filterType == 1 ? 0 : 1;
  shape.oddLength = request.filterLength % 2;
  problem.cosineCount = cosineCountOf(request.filterLength, request.filterType);
  problem.grid[1] = request.EDGE[1];

  if (!checkGridCapacity(request.gridDensity, problem.cosineCount)) return EngineOutcome::GridCapacityExceeded;
  const double divisor = gridProduct(request.gridDensity, problem.cosineCount);
  // Without band width the construction would never reach an upper edge.
  if (request.totalBandWidth <= 0.0 || request.bandCount < 1) return EngineOutcome::TooFewGridPoints;
  // No cosine function (one tap of an antisymmetric filter) leaves nothing
  // to divide the band width by; lengths beyond 400 would pass the arrays.
  if (problem.cosineCount < 1 || problem.cosineCount > maxCosineCount || !(divisor > 0.0) ||
      request.bandCount > maxBands) {
    return EngineOutcome::BrokeDownInRounding;
  }
  shape.gridSpacing = round64(static_cast<long double>(request.totalBandWidth) / divisor);
  if (shape.antisymmetric == 1 && request.EDGE[1] < shape.gridSpacing) problem.grid[1] = shape.gridSpacing;

  EngineOutcome outcome = buildBandGrid(request, functions, problem, shape);
  if (outcome != EngineOutcome::Completed) return outcome;

  // Even-length symmetric and odd-length antisymmetric filters are zero at
  // 0.5: a last point that close is dropped.
  if (shape.antisymmetric == shape.oddLength && problem.grid[problem.gridCount] > 0.5L - shape.gridSpacing) {
    --problem.gridCount;
  }
  // The first guess needs cosineCount + 1 distinct points.
  if (problem.gridCount < problem.cosineCount + 1) return EngineOutcome::TooFewGridPoints;

  outcome = applySymmetryFactor(problem, shape);
  if (outcome != EngineOutcome::Completed) return outcome;
  makeInitialGuess(problem);
  return EngineOutcome::Completed;
}

}  // namespace

EngineOutcome setUpProblem(const DesignSpec& request, const PointFunctions& functions, GridProblem& problem,
                           ProblemShape& shape) {
  MaskedRegion masked;
  const EngineOutcome outcome = buildProblem(request, functions, problem, shape);
  // A fault comes before any outcome decided after it.
  if (faultRaised()) return EngineOutcome::BrokeDownInRounding;
  return outcome;
}

}  // namespace filterdesign::detail
