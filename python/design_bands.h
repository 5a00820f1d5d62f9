#pragma once
// The band table a Design keeps for its picture: what each band asked of
// the design and how far the design let it stray, as plot draws it.
#include <pybind11/pybind11.h>

#include <vector>

#include "library/filter_design.h"
#include "python/band_arguments.h"
#include "python/design.h"

namespace firdesign_python {

namespace py = pybind11;

// The weights the design used, per band: the arguments' numbers (NaN for a
// callable), or with searchWeights the length search's own,
// max(limits) / limits[b].
std::vector<double> designWeights(const BandArguments& arguments, bool searchWeights);

// A read-only (nbands, 6) float64 array, one row per band: lower edge,
// upper edge, desired gain at each edge, allowed deviation at each edge;
// gain and deviation are linear in frequency between the edges. The
// deviation is band_deviations[b], except in a differentiator's slope band
// (gain slope * f), where the allowed error grows with f: band_deviations[b]
// * f on the exact path (the exchange's deviation / weight), upper / weight
// * f on the extended one (the certificate's bound), or band_deviations[b]
// throughout when the weight is a callable. A band whose desired response
// is a callable has NaN gains and deviations: only its edges are drawn.
// Needs the GIL.
py::object bandTable(const BandArguments& arguments, filterdesign::FilterType type, const Design& design,
                     const std::vector<double>& weights);

}  // namespace firdesign_python
