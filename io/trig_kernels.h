#pragma once
// The sine and cosine of an extended angle of at most pi/4, for the code
// that reduces its own arguments: both design engines form many thousand
// cosines per design.

namespace filterdesign::detail {

namespace trig_terms {

// 1/n! with the sign of the Taylor series, for cos (even n, 2 to 20) and
// for sin (odd n, 3 to 19).
inline constexpr long double cosTerms[] = {
    -0.5L,
    0.0416666666666666666666666666667L,
    -0.00138888888888888888888888888889L,
    0.0000248015873015873015873015873016L,
    -2.75573192239858906525573192240E-7L,
    2.08767569878680989792100903212E-9L,
    -1.14707455977297247138516979787E-11L,
    4.77947733238738529743820749112E-14L,
    -1.56192069685862264622163643501E-16L,
    4.11031762331216485847799061844E-19L,
};
inline constexpr long double sinTerms[] = {
    -0.166666666666666666666666666667L,     0.00833333333333333333333333333333L,  -0.000198412698412698412698412698413L,
    0.00000275573192239858906525573192240L, -2.50521083854417187750521083854E-8L, 1.60590438368216145993923771702E-10L,
    -7.64716373181981647590113198579E-13L,  2.81145725434552076319894558301E-15L, -8.22063524662432971695598123687E-18L,
};

}  // namespace trig_terms

// The kernels' rests at u = a^2, v = a^4: a^4 q(a^2) of cos (its terms
// past 1 - a^2 / 2) and a^2 p(a^2) of sin (a a^2 p is sin's past a), each
// as two polynomials in v of its even and odd terms: two chains of half
// the length, which the processor runs side by side.
inline long double cosRest(long double u, long double v) {
  using trig_terms::cosTerms;
  long double even = cosTerms[9], odd = cosTerms[8];
  for (int k = 7; k >= 1; k -= 2) {
    even = cosTerms[k] + v * even;
    if (k >= 2) odd = cosTerms[k - 1] + v * odd;
  }
  // even: terms 1, 3, .. 9 of cosTerms in powers of v; odd: 2, 4, .. 8.
  return v * (even + u * odd);
}

inline long double sinRest(long double u, long double v) {
  using trig_terms::sinTerms;
  long double even = sinTerms[8], odd = sinTerms[7];
  for (int k = 6; k >= 0; k -= 2) {
    even = sinTerms[k] + v * even;
    if (k >= 1) odd = sinTerms[k - 1] + v * odd;
  }
  // even: terms 0, 2, .. 8 of sinTerms in powers of v; odd: 1, 3, .. 7.
  return u * (even + u * odd);
}

// cos a and sin a for 0 <= a <= pi / 4 by their Taylor polynomials: the
// first terms left out are below 5e-24 and 2e-22 of 1, far under the
// format's unit of 1.1e-19. Within 0.76 of a unit (the library's long
// double kernels: 0.53), and several times faster: the designs call them
// many thousand times.
// cos a = 1 - a^2 / 2 + a^4 q(a^2): the leading difference rounded once,
// its own rounding error recovered exactly (1 >= a^2 / 2: head + lost is
// 1 - a^2 / 2) and added back with the small rest.
inline long double cosKernel(long double a) {
  const long double u = a * a, v = u * u;
  const long double half = 0.5L * u;
  const long double head = 1.0L - half;
  const long double lost = (1.0L - head) - half;
  return head + (cosRest(u, v) + lost);
}

// sin a = a + a^3 p(a^2), the small rest added to a last.
inline long double sinKernel(long double a) {
  const long double u = a * a, v = u * u;
  return a + a * sinRest(u, v);
}

}  // namespace filterdesign::detail
