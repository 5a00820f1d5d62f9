#pragma once
// An in-place complex FFT of a power-of-two length (radix 2, decimation in
// time), X_k = sum_t x_t e^{-2 pi i t k / length}, with its twiddle factors
// computed once in extended precision.
#include <cstdint>
#include <vector>

namespace filterdesign::detail::extended {

// cos(2 pi k / length) for k = 0 .. length / 4 into quarter[0 .. length / 4]
// (length / 4 + 1 values), for a power-of-two length of at least 8: the
// first eighth of the turn from extended precision, the rest of the quarter
// by the symmetry about an eighth. The values the twiddles are made of.
void quarterWaveCosines(std::int64_t length, double* quarter);

struct FourierTransform {
  std::int64_t length = 0;
  std::vector<double> twiddleCos, twiddleSin;  // length / 2 each

  void allocate(std::int64_t powerOfTwoLength);  // sets length and the twiddles
  void transform(double* re, double* im) const;
};

}  // namespace filterdesign::detail::extended
