#include "extended/fft.h"

#include <cmath>
#include <utility>

#include "extended/shape.h"

namespace filterdesign::detail::extended {

void FourierTransform::allocate(std::int64_t powerOfTwoLength) {
  length = powerOfTwoLength;
  const auto half = static_cast<std::size_t>(length / 2);
  twiddleCos.resize(half);
  twiddleSin.resize(half);
  for (std::size_t k = 0; k < half; ++k) {
    long double s, c;
    sincosl(2.0L * pi * static_cast<long double>(k) / static_cast<long double>(length), &s, &c);
    twiddleCos[k] = static_cast<double>(c);
    twiddleSin[k] = static_cast<double>(-s);
  }
}

void FourierTransform::transform(double* re, double* im) const {
  const std::int64_t n = length;
  for (std::int64_t i = 1, j = 0; i < n; ++i) {
    std::int64_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  for (std::int64_t size = 2; size <= n; size <<= 1) {
    const std::int64_t half = size >> 1;
    const std::int64_t stride = n / size;
    for (std::int64_t start = 0; start < n; start += size) {
      for (std::int64_t k = 0; k < half; ++k) {
        const double wr = twiddleCos[static_cast<std::size_t>(k * stride)];
        const double wi = twiddleSin[static_cast<std::size_t>(k * stride)];
        const std::int64_t a = start + k, b = a + half;
        const double tr = re[b] * wr - im[b] * wi;
        const double ti = re[b] * wi + im[b] * wr;
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
      }
    }
  }
}

}  // namespace filterdesign::detail::extended
