#include "firdesign/frequency_response.h"

#include <algorithm>
#include <cmath>

#include "io/format.h"
#include "io/narrowing.h"
#include "parallel/worker_environment.h"

namespace filterdesign::detail {

namespace {

constexpr float magnitudeFloor = 1.0E-15f;

// Rough cost of one term of a point's sum (two extended sines and cosines),
// in the pool's units.
constexpr std::int64_t responseTermCost = 500;

// Number of points from FSTART to FSTOP. The extended quotient is compared
// with the capacity and with zero before it is converted, so a range of any
// width gives a count the arrays can hold. Only a count that truncates past
// the capacity is cut: a quotient of 4001.00009 still gives 4001 points.
struct ResponsePointCount {
  std::int32_t count;
  bool cut;  // the range held more points than the arrays
};

ResponsePointCount countResponsePoints(const DesignSpec& request, float responseStep) {
  const long double quotient = (static_cast<long double>(request.FSTOP) - request.FSTART) / responseStep + 1.0L;
  if (quotient >= static_cast<long double>(maxResponsePoints) + 1.0L) return {maxResponsePoints, true};
  if (!(quotient > 0.0L)) return {0, false};
  return {truncate32(quotient), false};
}

// Magnitude of the sum over all taps of tap(n) e^(-j 2 pi f (n-1)) at the
// normalized frequency f, with both accumulators rounded to 32 bits after
// every term.
float responseMagnitude(const FirDesign& design, float f) {
  const GridProblem& problem = design.problem;
  const int N = design.request.filterLength;
  const int n = problem.cosineCount;
  float cosineSum = 0.0f;
  float sineSum = 0.0f;
  const float tapSign = round32(powl(-1.0L, design.shape.antisymmetric));
  const float w = round32(problem.twoPi);
  for (int J = 1; J <= n; ++J) {
    // Tap J and its mirrored partner N + 1 - J, whose delay is N - J.
    const long double a = static_cast<long double>(N - J) * w * f;
    const long double b = static_cast<long double>(J - 1) * w * f;
    long double sinA, cosA, sinB, cosB;
    sincosl(a, &sinA, &cosA);
    sincosl(b, &sinB, &cosB);
    cosineSum = round32(cosineSum + design.H[J] * (tapSign * cosA + cosB));
    sineSum = round32(sineSum + design.H[J] * (tapSign * sinA + sinB));
  }
  if (design.shape.oddLength == 1 && design.shape.antisymmetric == 0) {
    // The centre tap was added twice above.
    const long double c = static_cast<long double>(n - 1) * f * w;
    long double sinC, cosC;
    sincosl(c, &sinC, &cosC);
    cosineSum = round32(cosineSum - design.H[n] * cosC);
    sineSum = round32(sineSum - design.H[n] * sinC);
  }
  const long double cosineSquare = static_cast<long double>(cosineSum) * cosineSum;
  const long double sineSquare = static_cast<long double>(sineSum) * sineSum;
  return round32(sqrtl(cosineSquare + sineSquare));
}

// Point K's normalized frequency into responseFrequencies(K) and its
// magnitude into responseValues(K).
void computeResponsePoint(FirDesign& design, std::int32_t K) {
  design.responseFrequencies[K] =
      round32(static_cast<long double>(K - 1) * design.responseStep + design.request.FSTART);
  design.responseValues[K] = responseMagnitude(design, design.responseFrequencies[K]);
}

}  // namespace

void evaluateFrequencyResponse(FirDesign& design, WorkerPool& pool) {
  const DesignSpec& request = design.request;
  const bool linearScale = isLinearScale(request.plotScale);

  writeFormatted(consoleUnitNumber, "(/' CALCULATING FREQUENCY RESPONSE ')");
  writeFormatted(listingUnit, "(/15X,'*********FREQUENCY RESPONSE*********'/)");
  writeFormatted(listingUnit, "(/15X,' F   ',14X,'ABSOLUTE',15X,'    DB')");

  const int basePoints = std::max(201, 10 * request.filterLength + 1);
  design.responseStep = round32(0.5L / (basePoints - 1.0L));
  const ResponsePointCount points = countResponsePoints(request, design.responseStep);
  design.responsePointCount = points.count;
  if (points.cut) writeListDirected(consoleUnitNumber, {" RESPONSE RANGE TOO WIDE - ONLY 4001 POINTS COMPUTED"});

  // Every point's frequency and magnitude first, on all the pool's threads
  // with the exceptions masked; a point that raised a fault is marked.
  auto sweep = [&design](std::int32_t first, std::int32_t last) {
    for (std::int32_t K = first; K <= last; ++K) {
      computeResponsePoint(design, K);
      design.responsePointFaulted[K] = takeFaultFlags();
    }
  };
  const std::int64_t pointCost = design.problem.cosineCount * responseTermCost;
  pool.sweep(1, design.responsePointCount, pointCost, sweep);

  // Then the points in order, as one pass would take them: a marked point is
  // computed again here, where the traps are on, so that its fault ends the
  // run after the rows before it, exactly where one pass would.
  float* frequencies = design.responseFrequencies;
  float* values = design.responseValues;
  for (int K = 1; K <= design.responsePointCount; ++K) {
    if (design.responsePointFaulted[K]) computeResponsePoint(design, K);
    const float absoluteResponse = values[K];
    // The dB values never fall below 20 log10(1.0E-15), about -300 dB.
    if (!(absoluteResponse > magnitudeFloor)) values[K] = magnitudeFloor;
    values[K] = round32(20.0f * log10l(values[K]));
    frequencies[K] = round32(request.samplingFrequency * static_cast<long double>(frequencies[K]));
    if (K % 2 == 0) {
      writeFormatted(listingUnit, "(F20.3,8X,F15.9,8X,F15.9)", {frequencies[K], absoluteResponse, values[K]});
    }
    // The table showed dB; a linear plot and the response file take the
    // absolute value.
    if (linearScale) values[K] = absoluteResponse;
  }
}

}  // namespace filterdesign::detail
