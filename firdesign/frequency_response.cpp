#include "firdesign/frequency_response.h"

#include <algorithm>
#include <cmath>

#include "io/format.h"

namespace {

constexpr float magnitudeFloor = 1.0E-15f;

// Number of points from FSTART to FSTOP. The extended quotient is compared
// with the capacity and with zero before it is converted, so a range of any
// width gives a count the arrays can hold.
int countResponsePoints(const DesignSpec& request, float responseStep, bool& cut) {
  const long double quotient =
      (static_cast<long double>(request.FSTOP) - request.FSTART) / responseStep + 1.0L;
  cut = false;
  if (quotient > static_cast<long double>(maxResponsePoints)) {
    cut = true;
    return maxResponsePoints;
  }
  if (!(quotient > 0.0L)) return 0;
  return static_cast<int>(quotient);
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
  const float tapSign = static_cast<float>(powl(-1.0L, design.shape.antisymmetric));
  const float w = static_cast<float>(problem.twoPi);
  for (int J = 1; J <= n; ++J) {
    // Tap J and its mirrored partner N + 1 - J, whose delay is N - J.
    const long double a = static_cast<long double>(N - J) * w * f;
    const long double b = static_cast<long double>(J - 1) * w * f;
    long double sinA, cosA, sinB, cosB;
    sincosl(a, &sinA, &cosA);
    sincosl(b, &sinB, &cosB);
    cosineSum = static_cast<float>(cosineSum + design.H[J] * (tapSign * cosA + cosB));
    sineSum = static_cast<float>(sineSum + design.H[J] * (tapSign * sinA + sinB));
  }
  if (design.shape.oddLength == 1 && design.shape.antisymmetric == 0) {
    // The centre tap was added twice above.
    const long double c = static_cast<long double>(n - 1) * f * w;
    long double sinC, cosC;
    sincosl(c, &sinC, &cosC);
    cosineSum = static_cast<float>(cosineSum - design.H[n] * cosC);
    sineSum = static_cast<float>(sineSum - design.H[n] * sinC);
  }
  const long double cosineSquare = static_cast<long double>(cosineSum) * cosineSum;
  const long double sineSquare = static_cast<long double>(sineSum) * sineSum;
  return static_cast<float>(sqrtl(cosineSquare + sineSquare));
}

}  // namespace

void evaluateFrequencyResponse(FirDesign& design) {
  const DesignSpec& request = design.request;
  const bool linearScale = request.plotScale == 'L' || request.plotScale == 'l';

  writeFormatted(consoleUnitNumber, "(/' CALCULATING FREQUENCY RESPONSE ')");
  writeFormatted(listingUnit, "(/15X,'*********FREQUENCY RESPONSE*********'/)");
  writeFormatted(listingUnit, "(/15X,' F   ',14X,'ABSOLUTE',15X,'    DB')");

  const int basePoints = std::max(201, 10 * request.filterLength + 1);
  design.responseStep = static_cast<float>(0.5L / (basePoints - 1.0L));
  bool cut = false;
  design.responsePointCount = countResponsePoints(request, design.responseStep, cut);
  if (cut) writeListDirected(consoleUnitNumber, {" RESPONSE RANGE TOO WIDE - ONLY 4001 POINTS COMPUTED"});

  float* frequencies = design.responseFrequencies;
  float* values = design.responseValues;
  for (int K = 1; K <= design.responsePointCount; ++K) {
    frequencies[K] = static_cast<float>(static_cast<long double>(K - 1) * design.responseStep + request.FSTART);
    const float absoluteResponse = responseMagnitude(design, frequencies[K]);
    values[K] = absoluteResponse;
    // The dB values never fall below 20 log10(1.0E-15), about -300 dB.
    if (!(absoluteResponse > magnitudeFloor)) values[K] = magnitudeFloor;
    values[K] = static_cast<float>(20.0f * log10l(values[K]));
    frequencies[K] = static_cast<float>(request.samplingFrequency * static_cast<long double>(frequencies[K]));
    if (K % 2 == 0) {
      writeFormatted(listingUnit, "(F20.3,8X,F15.9,8X,F15.9)", {frequencies[K], absoluteResponse, values[K]});
    }
    // The table showed dB; a linear plot and the response file take the
    // absolute value.
    if (linearScale) values[K] = absoluteResponse;
  }
}
