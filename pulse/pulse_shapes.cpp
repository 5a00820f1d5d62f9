/*
 * Evaluates both pulses and the window in long double from 32-bit constants. Each pulse first
 * handles tau = 0, then the points where its general quotient becomes 0/0, and only then uses the
 * general form. The order of operations affects the last bits of the results, so regrouping a
 * formula can change the output.
 */
#include "pulse/pulse_shapes.h"

#include <cmath>

#include "io/narrowing.h"

namespace filterdesign::detail {

double rootRaisedCosine(double tau, float alpha, long double rootT) {
  const long double a = alpha;
  const long double pi = pi32;
  const long double quarterPi = quarterPi32;

  // The tail below divides by tau, so the centre uses the limit of the whole expression; ALPHA = 0
  // gives 1/rootT.
  if (tau == 0.0) return round64(4.0L * a / (pi * rootT) + (1.0L - a) / rootT);

  const long double x = a * tau * 4.0L;
  const long double scale = 4.0L * a / (pi * rootT);
  const long double tail = std::sin(pi * (1.0L - a) * tau) / (pi * tau * rootT);

  // At t = +-T/(4*ALPHA) the second quotient of the bracket is 0/0; its
  // limit is pi/4. The bracket is even in tau, so |tau| serves both signs.
  if (std::fabs(std::fabs(x) - 1.0L) <= rootLimitTolerance) {
    // With ALPHA 0.25 and tau -1, x is -1, absTau is 1 and big is 2, the same values as for tau 1.
    const long double absTau = std::fabs(static_cast<long double>(tau));
    const long double big = 1.0L + 4.0L * a * absTau;
    const long double bracket = std::cos(pi * absTau + quarterPi) * std::sin(pi * big / 4.0L) / big +
                                quarterPi * std::cos(pi * absTau - quarterPi);
    return round64(scale * bracket + tail);
  }

  // x + 1 is held at 64 bits; x - 1 stays extended.
  const long double xPlus1 = round64(x + 1.0L);
  const long double xMinus1 = x - 1.0L;
  const long double bracket = std::cos(pi * tau + quarterPi) * std::sin(pi * xPlus1 / 4.0L) / xPlus1 +
                              std::cos(pi * tau - quarterPi) * std::sin(pi * xMinus1 / 4.0L) / xMinus1;
  return round32(scale * bracket + tail);
}

float raisedCosinePulse(float tau, float alpha) {
  const float pi = round32(4.0L * std::atan(1.0L));
  if (tau == 0.0F) return 1.0F;

  // At t = +-T/(2*ALPHA) the quotient below is 0/0; its limit is
  // (ALPHA/2) * sin(pi/(2*ALPHA)).
  const long double u = static_cast<long double>(tau) * alpha;
  // With ALPHA 1 and tau 0.5, u is 0.5, b is 2 and the result is 0.5. ALPHA 0 makes u 0 and never
  // enters here, so pi / b has no zero divisor.
  if (std::fabs(1.0L - 4.0L * u * u) < raisedLimitTolerance) {
    const long double b = 2.0L * alpha;
    return round32(pi / 4.0L * std::sin(pi / b) / (pi / b));
  }

  const long double piTau = static_cast<long double>(pi) * tau;
  const long double cosine = std::cos(static_cast<long double>(pi) * alpha * tau);
  const long double denominator = 1.0L - 4.0L * (static_cast<long double>(alpha) * alpha * tau * tau);
  return round32(std::sin(piTau) / piTau * cosine / denominator);
}

// The cosine's period is tapCount, not tapCount - 1, so the end taps stay above 0.08: with 5 taps,
// i = 2 gives about 0.168.
long double hammingWindow(PulseShape shape, std::int32_t i, std::int32_t tapCount) {
  const long double index = i;
  if (shape == PulseShape::RootRaisedCosine) {
    return hammingConstant + hammingCosine * std::cos(index * twoPi32 / tapCount);
  }
  const long double pi = round32(4.0L * std::atan(1.0L));
  return std::cos(index * pi * 2.0L / tapCount) * hammingCosine + hammingConstant;
}

}  // namespace filterdesign::detail
