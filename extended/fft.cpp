#include "extended/fft.h"

#include <cmath>
#include <utility>

#include "extended/shape.h"
#include "extended/turns.h"

namespace filterdesign::detail::extended {

void FourierTransform::allocate(std::int64_t powerOfTwoLength) {
  length = powerOfTwoLength;
  const auto half = static_cast<std::size_t>(length / 2);
  twiddleCos.resize(half);
  twiddleSin.resize(half);
  // The first eighth of the turn in extended precision, each as the product
  // of a coarse and a fine rotation (k = a * step + b) from the sine and
  // cosine in turns: their rounding, a few parts in 1e19, stays far below
  // the 64-bit twiddles' own; the rest by the symmetries about an eighth
  // and a quarter turn.
  const std::size_t eighth = length >= 8 ? static_cast<std::size_t>(length / 8) : half;
  constexpr std::size_t step = 64;
  const auto turnsOf = [&](std::size_t k) {
    return sinCosTurns(static_cast<long double>(k) / static_cast<long double>(length));
  };
  SinCos fine[step];
  for (std::size_t b = 0; b < step; ++b) fine[b] = turnsOf(b);
  SinCos coarse = fine[0];
  for (std::size_t k = 0; k < half && k <= eighth; ++k) {
    const std::size_t b = k % step;
    if (b == 0) coarse = turnsOf(k);
    const SinCos w{coarse.sin * fine[b].cos + coarse.cos * fine[b].sin,
                   coarse.cos * fine[b].cos - coarse.sin * fine[b].sin};
    twiddleCos[k] = static_cast<double>(w.cos);
    twiddleSin[k] = static_cast<double>(-w.sin);
  }
  if (length >= 8) {
    const std::size_t quarter = 2 * eighth;
    for (std::size_t k = eighth + 1; k <= quarter; ++k) {
      twiddleCos[k] = -twiddleSin[quarter - k];
      twiddleSin[k] = -twiddleCos[quarter - k];
    }
    for (std::size_t k = quarter + 1; k < half; ++k) {
      twiddleCos[k] = twiddleSin[k - quarter];
      twiddleSin[k] = -twiddleCos[k - quarter];
    }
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
