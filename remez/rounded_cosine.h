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

}  // namespace filterdesign::detail
