#pragma once
// The sine and cosine of 2 pi t for t in turns (cycles), in extended
// precision. The turns are reduced exactly to a quarter turn and reflected
// into [0, 1/8], so the library's sine and cosine only ever see angles of
// at most pi/4: that skips their long argument reduction, which costs many
// times the evaluation itself, and rounds the angle no worse than 2 pi t.
namespace filterdesign::detail::extended {

struct SinCos {
  long double sin;
  long double cos;
};

// sin(2 pi t) and cos(2 pi t) for finite t.
SinCos sinCosTurns(long double t);

// cos(2 pi t) for finite t.
long double cosTurns(long double t);

// sin(2 pi t) for finite t.
long double sinTurns(long double t);

// sinCosTurns with the reduced angle's sine and cosine from their Taylor
// polynomials in place of the library's: several times faster, within 0.76
// of a unit of the format where the library's are within 0.53. For
// evaluations whose rounding is measured or far below what they decide (the
// dense amplitudes of the taps, the transform's twiddles); the exchange and
// the recovery of the taps keep the library's.
SinCos polynomialSinCosTurns(long double t);

}  // namespace filterdesign::detail::extended
