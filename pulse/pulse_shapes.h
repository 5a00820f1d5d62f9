#pragma once
// The two sampled pulses and the Hamming window that shapes them. Every
// constant is the 32-bit value; the arithmetic is extended and rounded
// only where a value is stored.
#include <cstdint>

#include "io/precision.h"
#include "pulse/pulse_program.h"

namespace filterdesign::detail {

// 32-bit pi, pi/4 and 2*pi, and the 32-bit Hamming coefficients.
inline constexpr float pi32 = 3.14159265358979323846F;
inline constexpr float quarterPi32 = 0.785398163397448309616F;
inline constexpr float twoPi32 = 6.28318530717958647692F;
inline constexpr float hammingConstant = 0.54F;
inline constexpr float hammingCosine = 0.46F;

// Where |4*ALPHA*tau| is this close to 1 the square-root pulse takes its
// limit form; where |1 - 4*(tau*ALPHA)^2| is below the second the
// raised-cosine pulse does.
inline constexpr float rootLimitTolerance = 1.0E-9F;
inline constexpr float raisedLimitTolerance = 1.0E-6F;

// The unit-energy square-root raised-cosine pulse at tau = t/T, for
// rootT = sqrt(T). The general form is rounded to 32 bits; the centre and
// the limit points keep 64 bits.
double rootRaisedCosine(double tau, float alpha, long double rootT);

// The raised-cosine pulse at tau = t/T, 1 at tau = 0.
float raisedCosinePulse(float tau, float alpha);

// The Hamming window over tapCount taps at tap i, 1 at the centre. The two
// programs form its argument and sum in different orders.
long double hammingWindow(PulseShape shape, std::int32_t i, std::int32_t tapCount);

}  // namespace filterdesign::detail
