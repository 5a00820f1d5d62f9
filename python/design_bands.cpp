/*
 * Works out the weight each band had in a design and lays out the per-band table that plot draws.
 * The weights are needed first, because bandTable divides the extended path's error bound by them
 * in a differentiator's slope band.
 */
#include "python/design_bands.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <limits>

namespace firdesign_python {

std::vector<double> designWeights(const BandArguments& arguments, bool searchWeights) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> weights(arguments.desired.size(), nan);
  if (searchWeights) {
    // limits must hold one nonzero entry per band, as the maximum is dereferenced and each entry
    // divides it. Limits of 0.01 and 0.001 give the weights 1 and 10.
    const double loosest = *std::max_element(arguments.limits.begin(), arguments.limits.end());
    for (std::size_t b = 0; b < weights.size(); ++b) weights[b] = loosest / arguments.limits[b];
    return weights;
  }
  for (std::size_t b = 0; b < weights.size(); ++b) {
    const BandEntry& weight = arguments.weights[b];
    if (weight.kind == BandEntry::Kind::Number) weights[b] = weight.lower;
  }
  return weights;
}

py::object bandTable(const BandArguments& arguments, filterdesign::FilterType type, const Design& design,
                     const std::vector<double>& weights) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const std::size_t count = arguments.desired.size();
  py::array_t<double> table({static_cast<py::ssize_t>(count), static_cast<py::ssize_t>(6)});
  const py::array_t<double, py::array::c_style | py::array::forcecast> reported(design.bandDeviations);
  // The extended path's weighted error bound: the certificate's upper end.
  double bound = design.deviation;
  if (!design.certificate.is_none()) bound = design.certificate.attr("upper").cast<double>();
  for (std::size_t b = 0; b < count; ++b) {
    const double lower = arguments.edges[2 * b];
    const double upper = arguments.edges[2 * b + 1];
    const BandEntry& desired = arguments.desired[b];
    const double deviation = b < static_cast<std::size_t>(reported.size()) ? reported.data()[b] : nan;
    double row[6] = {lower, upper, desired.lower, desired.upper, deviation, deviation};
    if (desired.kind == BandEntry::Kind::Callable) {
      row[2] = row[3] = row[4] = row[5] = nan;
    } else if (type == filterdesign::FilterType::Differentiator && desired.lower == desired.upper) {
      // The slope form: gain slope * f, weighted by weight / f, so the
      // error allowed grows in proportion to f.
      row[2] = desired.lower * lower;
      row[3] = desired.lower * upper;
      // On the exact path the reported deviation is already divided by the weight. On the extended
      // path a bound of 0.02 with weight 2 gives 0.01 per unit, so edges at 0.1 and 0.4 allow
      // 0.001 and 0.004. A NaN weight leaves the flat deviation in place.
      const double perUnit = design.exact ? deviation : bound / weights[b];
      if (design.exact || std::isfinite(weights[b])) {
        row[4] = perUnit * lower;
        row[5] = perUnit * upper;
      }
    }
    double* out = table.mutable_data(static_cast<py::ssize_t>(b), 0);
    std::copy(row, row + 6, out);
  }
  // Done last, since mutable_data() throws on a read-only array.
  table.attr("setflags")(py::arg("write") = false);
  return table;
}

}  // namespace firdesign_python
