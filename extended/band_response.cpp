/*
 * Clamps f to the ends of a band's table, or else bisects for the two neighbouring points and
 * applies the same fraction between them to both the desired value and the weight.
 */
#include "extended/band_response.h"

namespace filterdesign::detail::extended {

BandValue tableValueAt(const BandResponse& band, long double f) {
  const long double* x = band.tableFrequency;
  const std::int32_t count = band.tableCount;
  if (count == 1 || f <= x[0]) return {band.tableDesired[0], band.tableWeight[0]};
  if (f >= x[count - 1]) return {band.tableDesired[count - 1], band.tableWeight[count - 1]};
  // The last point at or below f.
  std::int32_t low = 0, high = count - 1;
  // Keeps x[low] <= f < x[high], so the two differ and the division below has a positive divisor.
  while (high - low > 1) {
    const std::int32_t middle = low + (high - low) / 2;
    if (x[middle] <= f) {
      low = middle;
    } else {
      high = middle;
    }
  }
  const long double t = (f - x[low]) / (x[high] - x[low]);
  const long double* d = band.tableDesired;
  const long double* w = band.tableWeight;
  return {d[low] + (d[high] - d[low]) * t, w[low] + (w[high] - w[low]) * t};
}

}  // namespace filterdesign::detail::extended
