#pragma once
// Estimated and exact minimum lengths of a multiband requirement given by
// band edges, desired values and the largest deviation allowed in each band.
// Plain C++: no Python object is touched, so the search runs without the GIL.
#include <cstdint>
#include <memory>
#include <vector>

#include "library/filter_design.h"

namespace firdesign_python {

// Herrmann's estimate of the length of a lowpass or highpass filter with
// passband deviation passDeviation, stopband deviation stopDeviation and a
// transition width in units of the sampling frequency (all > 0).
long double herrmannLength(long double passDeviation, long double stopDeviation, long double transitionWidth);

// The largest Herrmann estimate over the pairs of adjacent bands whose
// desired values differ, each pair scaled to a unit step. Edges are in units
// of the sampling frequency, increasing. 0 when no pair has a step.
long double multibandLength(const std::vector<double>& edges, const std::vector<double>& desired,
                            const std::vector<double>& maxDeviation);

// The lengths of one parity, from 3 or 4 up to 400, whose grid the library
// accepts at this grid density (0 or less means 16); empty when first > last.
struct LengthRange {
  std::int32_t first;
  std::int32_t last;
};
LengthRange lengthRange(bool odd, std::int32_t gridDensity);

// Designs of one request at varying lengths, each judged against the
// per-band deviation limits: a length meets them when its exchange did not
// end at the iteration limit and every band's deviation is within its limit.
class LengthSearch {
 public:
  LengthSearch(const filterdesign::DesignRequest& request, const std::vector<double>& maxDeviation);

  // The smallest length of the range that meets the limits, searched from
  // start: downward while the length two taps shorter meets them, or upward
  // in growing steps and then by halving, so that the answer's predecessor
  // of the same parity has always been designed and fails. 0 when no length
  // of the range meets them. Assumes that within one parity a longer filter
  // does not do worse.
  std::int32_t smallestMeeting(LengthRange range, std::int32_t start);

  // Designs the request at one length.
  filterdesign::DesignResult designAt(std::int32_t length);

 private:
  bool meets(std::int32_t length);

  filterdesign::DesignRequest request_;
  std::vector<double> maxDeviation_;
  std::unique_ptr<filterdesign::DesignResult> result_;
  std::vector<signed char> verdict_;  // per length: 0 not designed, 1 meets, -1 fails
};

}  // namespace firdesign_python
