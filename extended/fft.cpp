#include "extended/fft.h"

#include <cmath>
#include <utility>

#include "extended/shape.h"
#include "extended/turns.h"

namespace filterdesign::detail::extended {

namespace {

// sin and cos of 2 pi k / length for k = 0 .. last (at most an eighth of the
// turn) in extended precision, each as the product of a coarse and a fine
// rotation (k = a * step + b) from the sine and cosine in turns, the fine
// ones between every eighth by rotating through the first: their
// rounding, about 1e-18, stays far below the 64-bit values' own.
template <class Store>
void firstEighth(std::int64_t length, std::size_t last, Store store) {
  constexpr std::size_t step = 64;
  constexpr std::size_t fineRestart = 8;
  const auto turnsOf = [&](std::size_t k) {
    return sinCosTurns(static_cast<long double>(k) / static_cast<long double>(length));
  };
  SinCos fine[step];
  for (std::size_t b = 0; b < step && b <= last; ++b) {
    if (b % fineRestart == 0 || b == 1) {
      fine[b] = turnsOf(b);
    } else {
      const SinCos& before = fine[b - 1];
      fine[b] = {before.sin * fine[1].cos + before.cos * fine[1].sin,
                 before.cos * fine[1].cos - before.sin * fine[1].sin};
    }
  }
  SinCos coarse = fine[0];
  for (std::size_t k = 0; k <= last; ++k) {
    const std::size_t b = k % step;
    if (b == 0) coarse = turnsOf(k);
    store(k, coarse.sin * fine[b].cos + coarse.cos * fine[b].sin, coarse.cos * fine[b].cos - coarse.sin * fine[b].sin);
  }
}

}  // namespace

void quarterWaveCosines(std::int64_t length, double* quarter) {
  const auto eighth = static_cast<std::size_t>(length / 8);
  const std::size_t last = 2 * eighth;
  // cos of k up to the eighth; sin of k there is cos of quarter - k.
  firstEighth(length, eighth, [&](std::size_t k, long double sine, long double cosine) {
    quarter[k] = static_cast<double>(cosine);
    if (last - k != k) quarter[last - k] = static_cast<double>(sine);
  });
}

void FourierTransform::allocate(std::int64_t powerOfTwoLength) {
  length = powerOfTwoLength;
  const auto half = static_cast<std::size_t>(length / 2);
  twiddleCos.resize(half);
  twiddleSin.resize(half);
  if (length < 8) {
    firstEighth(length, half == 0 ? 0 : half - 1, [&](std::size_t k, long double sine, long double cosine) {
      if (k >= half) return;
      twiddleCos[k] = static_cast<double>(cosine);
      twiddleSin[k] = static_cast<double>(-sine);
    });
    return;
  }
  // The quarter wave, then the rest of the half turn by the symmetry about
  // a quarter turn: cos(q + k) = -sin(k), sin(q + k) = cos(k).
  const std::size_t quarter = half / 2;
  quarterWaveCosines(length, twiddleCos.data());
  for (std::size_t k = 0; k <= quarter; ++k) twiddleSin[k] = -twiddleCos[quarter - k];
  for (std::size_t k = quarter + 1; k < half; ++k) {
    twiddleCos[k] = twiddleSin[k - quarter];
    twiddleSin[k] = -twiddleCos[k - quarter];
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
