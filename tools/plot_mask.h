#pragma once
// The allowed region of every band of a listed design, in the scale of the
// picture: desired +/- the band's deviation (for a differentiator the
// desired gain is the slope times the frequency, and the allowed error
// grows with it too; a Hilbert transformer's gain is the magnitude of its
// desired value). A region without a lower bound in dB (a stopband, or a
// deviation as large as the gain) has low = -infinity.
#include <cstddef>
#include <vector>

#include "tools/listing_bands.h"

namespace filterdesign::detail {

struct MaskPoint {
  double frequency;  // Hz
  double low;        // dB or gain; -infinity when unbounded below
  double high;
};

struct BandMask {
  std::size_t band;               // index into the requirements's bands
  std::vector<MaskPoint> points;  // two or more, by rising frequency
};

// The regions of the bands that have a desired value and a deviation.
std::vector<BandMask> bandMasks(const ListedSpecification& requirements, bool decibels);

// The passbands: the bands whose desired gain is the largest and above 0
// (none for a differentiator).
std::vector<std::size_t> passbands(const ListedSpecification& requirements);

}  // namespace filterdesign::detail
