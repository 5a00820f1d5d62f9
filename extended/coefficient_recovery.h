#pragma once
// The taps of the filter whose P interpolates the final reference: P at the
// cosineCount frequencies j / (2 cosineCount - 1), its cosine series by the
// inverse transform of those samples, and the taps from that series by the
// product-to-sum rules of the symmetry's factor; then refined iteratively
// until the series meets the reference's values (where the polynomial is
// large between the bands, the first series misses them by that size's
// rounding).
#include <cstdint>
#include <vector>

#include "extended/barycentric.h"
#include "extended/shape.h"
#include "extended/sweeper.h"

namespace filterdesign::detail::extended {

struct RecoveryStorage {
  std::vector<long double> samples, cosines, series, correction, residual;
  // The largest weighted miss at the reference that the last refinement
  // pass measured (its part that alternates as the level does aside).
  long double miss = 0.0L;

  void allocate(std::int32_t cosineCount);
};

// All shape.numtaps taps into taps[0..numtaps), first to last; the first
// half as the series gives it, the second its mirror (negated when
// antisymmetric), and in `rounding` the sum of the taps' roundings to 64
// bits (a bound on how far they move the amplitude). False when a tap is
// not finite.
bool recoverTaps(const Shape& shape, const Reference& reference, RecoveryStorage& storage, double* taps,
                 long double& rounding, const Sweeper& sweeper);

}  // namespace filterdesign::detail::extended
