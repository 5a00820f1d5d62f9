#pragma once
// The engine's abscissae are round64(cosl(x)): the extended cosine, rounded
// to a 64-bit real. The library's extended cosine reduces any argument
// beyond pi/4 by its general (and slow) method; the grid asks for hundreds
// of such cosines per design. Here the cosine is formed faster, to within a
// few units of the extended format, and its 64-bit rounding is taken
// wherever it is certain: where the cosine lies farther from a midpoint
// between two 64-bit reals than this evaluation and the library's
// (each within a few extended units of the true cosine) can differ. Both
// then round to the same 64-bit real. Elsewhere (about one argument in 60)
// the caller asks the library.
namespace filterdesign::detail {

// True, with value = round64(cosl(x)), where that is certain; false for
// |x| > 4, a NaN, and a cosine too near a midpoint (or too small) to tell.
bool cosineRoundedTo64(long double x, double& value);

// The 64-bit rounding of c, a cosine from fastCosine (within a few units of
// the extended format of the library's), where it is certain to be that of
// the library's cosine too: c farther from a midpoint between two 64-bit
// reals than the two can differ. False elsewhere, and for tiny values.
bool certainRound64(long double c, double& value);

// Arguments up to this size go to fastCosine.
inline constexpr long double fastCosineLimit = 16777216.0L;  // 2^24

// cos x for |x| <= fastCosineLimit, reduced by pi/2 in three parts and
// taken from the shared kernels: within 2^-62 of the library's extended
// cosine (both lie within a couple of units of the true cosine, whose
// magnitude is at most 1). False beyond the limit and for a NaN. For sums
// whose rounding to 32 bits is then checked to be certain.
bool fastCosine(long double x, long double& value);

// The 32-bit rounding of v, where a value within `bound` of v is certain to
// round to the same 32-bit real: false (and nothing stored) where v is not
// finite, lies within bound of a midpoint between two 32-bit reals, or is
// so small or large that the 32-bit spacing there is not the normal one.
bool certainRound32(long double v, long double bound, float& rounded);

}  // namespace filterdesign::detail
