/*
 * Turns the listed bands into outlines of the allowed gain, in linear gain or dB, and picks out
 * the passbands. Both functions work on the magnitude of the desired value, and both report bands
 * by their index in the requirements, since skipped bands make positions in the result differ from
 * it.
 */
#include "tools/plot_mask.h"

#include <cmath>
#include <limits>

namespace filterdesign::detail {

namespace {

// Points across a differentiator's band in dB, where the bounds are curves.
constexpr int curvePoints = 48;

// With gain 1 and deviation 0.1 the bounds are 0.9 and 1.1, or about -0.92 and 0.83 dB. A lower
// bound at or below 0 becomes 0 in linear scale and -infinity in dB.
MaskPoint pointAt(double frequency, double gain, double deviation, bool decibels) {
  const double low = gain - deviation;
  const double high = gain + deviation;
  if (!decibels) return {frequency, low > 0.0 ? low : 0.0, high};
  return {frequency, low > 0.0 ? 20.0 * std::log10(low) : -std::numeric_limits<double>::infinity(),
          20.0 * std::log10(high)};
}

}  // namespace

std::vector<BandMask> bandMasks(const ListedSpecification& requirements, bool decibels) {
  std::vector<BandMask> masks;
  for (std::size_t b = 0; b < requirements.bands.size(); ++b) {
    const ListedBand& band = requirements.bands[b];
    if (!band.hasDeviation || !(band.upper > band.lower)) continue;
    BandMask mask{b, {}};
    if (requirements.kind == ListedKind::Differentiator) {
      // Gain s f, error up to d f: straight lines, curves in dB (from the
      // first frequency above 0, where the logarithm exists).
      const int count = decibels ? curvePoints : 2;
      // Dividing by count - 1 puts points on both edges. In dB a band from 0 to 470 Hz has steps
      // of 10 Hz and loses its point at 0, so its outline starts at 10 Hz.
      for (int k = 0; k < count; ++k) {
        const double f = band.lower + (band.upper - band.lower) * k / (count - 1);
        if (decibels && !(f > 0.0)) continue;
        mask.points.push_back(pointAt(f, std::fabs(band.desired) * f, band.deviation * f, decibels));
      }
    } else {
      const double gain = std::fabs(band.desired);
      // With gain and deviation both 0 even the upper bound has no logarithm.
      if (decibels && !(gain + band.deviation > 0.0)) continue;
      mask.points.push_back(pointAt(band.lower, gain, band.deviation, decibels));
      mask.points.push_back(pointAt(band.upper, gain, band.deviation, decibels));
    }
    if (mask.points.size() >= 2) masks.push_back(mask);
  }
  return masks;
}

std::vector<std::size_t> passbands(const ListedSpecification& requirements) {
  std::vector<std::size_t> chosen;
  if (requirements.kind == ListedKind::Differentiator) return chosen;
  double largest = 0.0;
  for (const ListedBand& band : requirements.bands) {
    if (band.hasDesired && std::fabs(band.desired) > largest) largest = std::fabs(band.desired);
  }
  if (!(largest > 0.0)) return chosen;
  for (std::size_t b = 0; b < requirements.bands.size(); ++b) {
    const ListedBand& band = requirements.bands[b];
    // Exact comparison works because largest is a copy of one of these same magnitudes. Ties are
    // all chosen: desired values 1, 0, -1 give bands 0 and 2.
    if (band.hasDesired && std::fabs(band.desired) == largest) chosen.push_back(b);
  }
  return chosen;
}

}  // namespace filterdesign::detail
