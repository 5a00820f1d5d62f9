#pragma once
// The sine and cosine of 2 pi t for t in turns (cycles), in extended
// precision. The turns are reduced exactly to a quarter turn and reflected
// into [0, 1/8]; the angle 2 pi u is carried as its rounded value and what
// that rounding lost, and the Taylor polynomials of io/trig_kernels.h take
// it with their leading terms exact. The values are those of 2 pi t itself,
// within 0.85 of a unit of the format (the library's sine and cosine of the
// rounded angle 2 pi t: within 1.74), and several times faster to form:
// the designs form many thousand per call. The grid's abscissae, the
// reference's and the recovery's cosines, the amplitudes and the
// transform's twiddles all come from here, so that they agree.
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
