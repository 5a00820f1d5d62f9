/*
 * Finds the length a multiband requirement needs, either estimated by formula or searched for by
 * designing. multibandLength applies herrmannLength to each step between neighbouring bands and
 * keeps the largest value. lengthRange bounds the lengths of one parity, and smallestMeeting walks
 * that range, asking meets for verdicts that are worked out once per length and then remembered.
 */
#include "python/length_estimate.h"

#include <cmath>

namespace firdesign_python {

using filterdesign::DesignRequest;
using filterdesign::DesignResult;
using filterdesign::DesignStatus;

// The result is neither rounded nor limited: a wide transition with loose deviations can make it
// negative.
long double herrmannLength(long double passDeviation, long double stopDeviation, long double transitionWidth) {
  const long double d1 = std::log10(passDeviation);
  const long double d2 = std::log10(stopDeviation);
  const long double infinityTerm =
      (0.005309L * d1 * d1 + 0.07114L * d1 - 0.4761L) * d2 + (-0.00266L * d1 * d1 - 0.5941L * d1 - 0.4278L);
  const long double correction = 11.01217L + 0.51244L * (d1 - d2);
  return infinityTerm / transitionWidth - correction * transitionWidth + 1.0L;
}

long double multibandLength(const std::vector<double>& edges, const std::vector<double>& desired,
                            const std::vector<double>& maxDeviation) {
  long double longest = 0.0L;
  for (std::size_t b = 0; b + 1 < desired.size(); ++b) {
    const long double step = std::fabs(static_cast<long double>(desired[b]) - desired[b + 1]);
    if (step == 0.0L) continue;
    // The band with the larger desired value plays the passband; the
    // deviations are taken relative to the step between the two bands.
    const bool firstIsPass = desired[b] > desired[b + 1];
    // For desired values 2 and 0 with deviations 0.02 and 0.004, the unit-step deviations are 0.01
    // and 0.002.
    const long double pass = maxDeviation[firstIsPass ? b : b + 1] / step;
    const long double stop = maxDeviation[firstIsPass ? b + 1 : b] / step;
    const long double transition = static_cast<long double>(edges[2 * b + 2]) - edges[2 * b + 1];
    const long double length = herrmannLength(pass, stop, transition);
    if (length > longest) longest = length;
  }
  return longest;
}

LengthRange lengthRange(bool odd, std::int32_t gridDensity) {
  const std::int32_t density = gridDensity <= 0 ? filterdesign::defaultGridDensity : gridDensity;
  // A bandpass filter of length N has (N + 1) div 2 cosine functions, and
  // their product with the grid density is limited to 3300.
  const std::int32_t cosineLimit = 3300 / density;
  // With c cosine functions the longest odd length is 2c - 1 and the longest even one 2c: density
  // 32 gives c = 103, so 205 and 206. A density above 3300 gives c = 0 and an empty range.
  std::int32_t last = odd ? 2 * cosineLimit - 1 : 2 * cosineLimit;
  const std::int32_t longest = odd ? filterdesign::maxFilterLength - 1 : filterdesign::maxFilterLength;
  if (last > longest) last = longest;
  return LengthRange{odd ? 3 : 4, last};
}

// verdict_ has one entry more than the longest length, so that a length is its own index.
LengthSearch::LengthSearch(const DesignRequest& request, const std::vector<double>& maxDeviation)
    : request_(request),
      maxDeviation_(maxDeviation),
      result_(std::make_unique<DesignResult>()),
      verdict_(filterdesign::maxFilterLength + 1, 0) {}

DesignResult LengthSearch::designAt(std::int32_t length) {
  request_.filterLength = length;
  return filterdesign::designFilter(request_);
}

bool LengthSearch::meets(std::int32_t length) {
  if (verdict_[length] != 0) return verdict_[length] > 0;
  *result_ = designAt(length);
  const DesignStatus status = result_->status;
  bool ok = status == DesignStatus::Converged || status == DesignStatus::DeviationStalled;
  // A deviation equal to its limit still meets it; the first band over its limit ends the loop.
  for (std::int32_t b = 0; ok && b < result_->bandCount; ++b) {
    ok = static_cast<double>(result_->bandDeviation[b]) <= maxDeviation_[b];
  }
  verdict_[length] = ok ? 1 : -1;
  return ok;
}

std::int32_t LengthSearch::smallestMeeting(LengthRange range, std::int32_t start) {
  if (range.first > range.last) return 0;
  if (start < range.first) start = range.first;
  // Moves up to the range's parity: 40 becomes 41 when first is 3.
  if ((start - range.first) % 2 != 0) start += 1;
  if (start > range.last) start = range.last;
  if (meets(start)) {
    std::int32_t length = start;
    while (length - 2 >= range.first && meets(length - 2)) length -= 2;
    return length;
  }
  // Upward: lower fails; steps of 2, 4, 8, ... until a length meets.
  std::int32_t lower = start;
  std::int32_t upper = start;
  // From a failing 41 the lengths tried are 43, 47, 55, 71 and so on, cut off at range.last.
  for (std::int32_t step = 2;; step *= 2) {
    if (lower == range.last) return 0;
    upper = lower + step > range.last ? range.last : lower + step;
    if (meets(upper)) break;
    lower = upper;
  }
  // Halving: lower fails, upper meets, both of the range's parity.
  while (upper - lower > 2) {
    // The gap is even and at least 4 here, so the offset is even and at least 2: parity holds and
    // the loop ends. For 55 and 71 the middle is 63.
    const std::int32_t middle = lower + (upper - lower) / 4 * 2;
    if (meets(middle)) {
      upper = middle;
    } else {
      lower = middle;
    }
  }
  return upper;
}

}  // namespace firdesign_python
