#pragma once
// The design requests of the API, read from their JSON bodies: what
// POST /api/design and POST /api/minimum-length ask for, with the field
// names of the Python module.
#include <cstdint>
#include <vector>

#include "library/filter_design.h"
#include "web/request_fields.h"

namespace firdesign_web {

// One band: edges in Hz (units of fs), the desired gain at each edge (equal
// for one value), and the weight or the largest deviation allowed.
struct BandSpec {
  double lower = 0.0;
  double upper = 0.0;
  double desiredLower = 0.0;
  double desiredUpper = 0.0;
  bool desiredPair = false;  // given as [lower, upper] rather than one value
  double weight = 1.0;
};

struct DesignSpec {
  std::int32_t numtaps = 0;
  filterdesign::FilterType type = filterdesign::FilterType::Multiband;
  std::vector<BandSpec> bands;
  double fs = 1.0;
  bool exact = false;
  std::int32_t gridDensity = filterdesign::defaultGridDensity;
  std::int32_t maxiter = 0;  // 0: the path's default (25 exact, 100 extended)
};

// The requirement of POST /api/minimum-length: the bands (weights unused)
// with the largest deviation allowed in each band.
struct LengthSpec {
  DesignSpec design;
  std::vector<double> maxDeviation;
};

// The body of POST /api/design: numtaps, bands (a flat list of edges,
// lower and upper for each band), desired (per band a number or a pair),
// weight (per band; 1 when absent), type ("bandpass", "differentiator",
// "hilbert"), fs, exact, grid_density and maxiter. Refuses unknown fields,
// wrong kinds and shapes; the ranges are the design path's to check.
DesignSpec readDesignSpec(const Json& body);

// The body of POST /api/minimum-length: bands, desired, max_deviation or
// ripple_db (per band; a band whose desired gain is 0 takes its
// attenuation in dB, any other band its peak-to-peak ripple in dB), weight
// is not taken; type, fs, exact and grid_density as for a design.
LengthSpec readLengthSpec(const Json& body);

// "bandpass", "differentiator" or "hilbert" for a type.
const char* typeName(filterdesign::FilterType type);

}  // namespace firdesign_web
