#pragma once
// The sine and cosine of 2 pi t for t in turns (cycles), in extended
// precision. The turns are reduced exactly to a quarter turn and reflected
// into [0, 1/8], so the sine and cosine are only ever taken of angles of at
// most pi/4: that skips a long argument reduction, which costs many times
// the evaluation itself, and rounds the angle no worse than 2 pi t. Those
// of the reduced angle come from their Taylor polynomials, within 0.76 of
// a unit of the format (the library's long double sine and cosine cost
// several times as much for 0.53). Every caller uses these same three, so
// that equal turns always give equal values.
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

}  // namespace filterdesign::detail::extended
