#pragma once
// The requirements a firdesign listing holds: the sampling frequency, the
// kind of filter and, for every band, its edges, its desired value (or
// slope), its weight and the design's deviation in it, as the band table
// lists them.
#include <string>
#include <string_view>
#include <vector>

namespace filterdesign::detail {

enum class ListedKind { Multiband, Differentiator, Hilbert };

struct ListedBand {
  double lower = 0.0;  // Hz
  double upper = 0.0;  // Hz
  bool hasDesired = false;
  double desired = 0.0;  // a gain, or for a differentiator a slope (gain per Hz)
  bool hasDeviation = false;
  double deviation = 0.0;  // the largest error the design allows in the band
};

struct ListedSpecification {
  double samplingFrequency = 0.0;  // Hz
  ListedKind kind = ListedKind::Multiband;
  std::vector<ListedBand> bands;
};

struct ListingResult {
  enum class Status { Read, NoBandTable, Bad } status = Status::NoBandTable;
  ListedSpecification requirements;
  std::string error;  // one line naming `name` when status is Bad
};

// Reads the listing's contents (named `name` in messages). A file without a
// band table (no listing at all, or one of a run that made no design) is
// NoBandTable; a band table whose rows cannot be read, or that disagree in
// their number of bands, is Bad.
ListingResult readListing(std::string_view contents, std::string_view name);

}  // namespace filterdesign::detail
