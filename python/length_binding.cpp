#include "python/length_binding.h"

#include <cmath>

#include "io/narrowing.h"
#include "python/arguments.h"
#include "python/design.h"
#include "python/design_error.h"
#include "python/design_request.h"
#include "python/length_estimate.h"

using namespace filterdesign::detail;

namespace firdesign_python {

namespace py = pybind11;

namespace {

const char* const estimateDoc = R"(estimate_length(bands, desired, max_deviation, fs=1.0)
--

Estimate the filter length a multiband requirement needs.

For two bands this is Herrmann's published formula for lowpass and highpass
filters. With d1 = log10(delta1) for the band of the larger desired value
(the passband), d2 = log10(delta2) for the other band, and the transition
width dF = (gap between the bands) / fs::

    Dinf(d1, d2) = (0.005309 d1**2 + 0.07114 d1 - 0.4761) d2
                   - (0.00266 d1**2 + 0.5941 d1 + 0.4278)
    f(d1, d2)    = 11.01217 + 0.51244 (d1 - d2)
    N            = Dinf / dF - f dF + 1

rounded up. The formula is stated for a unit step between the bands; for a
step h = |desired[0] - desired[1]| both deviations are divided by h first.

For more bands the estimate is the largest of these two-band estimates over
every pair of adjacent bands whose desired values differ: each transition
band must be as sharp as a lowpass filter of that length makes it. Adjacent
bands of equal desired value need no transition and add nothing. When no
pair has a step, the estimate is 3, the shortest length.

The estimate can be several taps off either way; minimum_length finds the
exact answer with the engine.

Parameters
----------
bands : sequence of float, length 2 * nbands
    Band edges in the units of fs, increasing, within 0 to fs/2, with a gap
    between adjacent bands. 1 to 10 bands.
desired : sequence of float, length nbands
    Desired gain per band.
max_deviation : sequence of float, length nbands
    Largest deviation from the desired gain allowed in each band, > 0
    (absolute, not in dB).
fs : float, optional
    Sampling frequency, the unit of bands; > 0. Default 1.0.

Returns
-------
int
    The estimated length in taps, at least 3. It may exceed 400, the
    longest filter the engine designs.

Raises
------
ValueError
    Edges out of order or out of range, adjacent bands without a gap, a
    deviation <= 0, fs <= 0, wrong shapes, NaN or infinite values.
TypeError
    Arguments of the wrong kind.

Examples
--------
A lowpass filter, passband to 1000 Hz with ripple 0.01, stopband from
1500 Hz with deviation 0.001, at 8000 Hz:

>>> import firdesign
>>> firdesign.estimate_length([0, 1000, 1500, 4000], [1, 0], [0.01, 0.001], fs=8000)
41
)";

const char* const minimumDoc = R"(minimum_length(bands, desired, max_deviation, *, fs=1.0, grid_density=16, parity=None)
--

Find the shortest filter whose exact design meets the band deviations.

Each band b is weighted with max(max_deviation) / max_deviation[b], so that
the equiripple design spreads its error in the proportions the
requirement asks for. Starting from estimate_length, the engine designs
the filter at one length after another of each allowed parity (odd and even
lengths behave differently, so each parity is searched on its own): down
while the length two taps shorter still meets the requirement, or up in
growing steps and then by halving. A length meets it when its exchange did
not stop at the iteration limit of 25 and every band's deviation (as in
Design.band_deviations) is at most its max_deviation. The answer's
predecessor of the same parity has always been designed and fails. The
search assumes that within one parity a longer filter does no worse.

Parameters
----------
bands : sequence of float, length 2 * nbands
    Band edges in the units of fs, increasing, within 0 to fs/2, with a gap
    between adjacent bands. 1 to 10 bands.
desired : sequence of float, length nbands
    Desired gain per band.
max_deviation : sequence of float, length nbands
    Largest deviation allowed in each band, > 0.
fs : float, optional
    Sampling frequency, the unit of bands; > 0. Default 1.0.
grid_density : int, optional
    Grid density of every design; 0 or less means 16. Lengths whose grid
    would exceed the engine's capacity are not tried. Default 16.
parity : {None, "odd", "even"}, optional
    Search only odd or only even lengths; None searches both and returns
    the shorter answer. Default None.

Returns
-------
Design
    The design at the length found; ``len(design.taps)`` is the length.

Raises
------
DesignError
    No length up to 400 meets the requirement (outcome "no_length"), or
    the grid density leaves no length the engine accepts.
ValueError, TypeError
    As for estimate_length; an unknown parity.

Examples
--------
>>> import firdesign
>>> design = firdesign.minimum_length([0, 1000, 1500, 4000], [1, 0], [0.01, 0.001], fs=8000)
>>> len(design.taps)
45
>>> bool((design.band_deviations <= [0.01, 0.001]).all())
True
)";

// The requirement of estimate_length and minimum_length: edges in units of
// fs, checked as a requirement rather than as dialogue answers.
struct DeviationTarget {
  BandArrays arrays;  // weights hold the deviation limits
  double fs;
  std::vector<double> normalizedEdges;
};

DeviationTarget deviationTarget(py::object bands, py::object desired, py::object maxDeviation, py::object fs) {
  DeviationTarget target;
  target.fs = realScalar(fs, "fs", true);
  if (!(target.fs > 0.0)) throw py::value_error("fs must be greater than 0");
  if (maxDeviation.is_none()) throw py::type_error("max_deviation must be a sequence of real numbers, not None");
  target.arrays = bandArrays(bands, desired, maxDeviation, "max_deviation");
  const std::vector<double>& edges = target.arrays.edges;
  if (edges.empty()) throw py::value_error("bands must hold at least one band");
  if (target.arrays.desired.size() > static_cast<std::size_t>(filterdesign::maxBands)) {
    // The library's refusal of the band count, with its text.
    const filterdesign::DesignRequest request =
        requestOf(filterdesign::maxFilterLength, filterdesign::FilterType::Multiband, target.arrays,
                  filterdesign::defaultGridDensity, target.fs, filterdesign::defaultIterationLimit);
    designOf(*designWithoutGil(request), filterdesign::FilterType::Multiband);
  }
  for (std::size_t j = 0; j < edges.size(); ++j) {
    if (edges[j] < 0.0 || edges[j] > target.fs / 2.0) {
      throw py::value_error("bands must lie within 0 to fs/2; edge " + std::to_string(j) + " does not");
    }
    if (j > 0 && j % 2 == 1 && edges[j] < edges[j - 1]) {
      throw py::value_error("each band's upper edge must not lie below its lower edge (edge " + std::to_string(j) +
                            ")");
    }
    if (j > 0 && j % 2 == 0 && edges[j] <= edges[j - 1]) {
      throw py::value_error("adjacent bands need a transition gap: edge " + std::to_string(j) +
                            " must lie above edge " + std::to_string(j - 1));
    }
    target.normalizedEdges.push_back(round64(static_cast<long double>(edges[j]) / target.fs));
  }
  for (double limit : target.arrays.weights) {
    if (!(limit > 0.0)) throw py::value_error("max_deviation must be greater than 0 in every band");
  }
  return target;
}

// The estimate as a whole number of taps, at least 3.
long double estimatedLength(const DeviationTarget& target) {
  const long double length = multibandLength(target.normalizedEdges, target.arrays.desired, target.arrays.weights);
  if (!std::isfinite(length)) throw py::value_error("the transition bands are too narrow for an estimate");
  const long double whole = std::ceil(length);
  return whole < 3.0L ? 3.0L : whole;
}

py::int_ estimateLength(py::object bands, py::object desired, py::object maxDeviation, py::object fs) {
  const DeviationTarget target = deviationTarget(bands, desired, maxDeviation, fs);
  const long double length = estimatedLength(target);
  if (length > 1.0e300L) throw py::value_error("the transition bands are too narrow for an estimate");
  return py::reinterpret_steal<py::int_>(PyLong_FromDouble(round64(length)));
}

Design minimumLength(py::object bands, py::object desired, py::object maxDeviation, py::object fs,
                     py::object gridDensity, py::object parity) {
  const DeviationTarget target = deviationTarget(bands, desired, maxDeviation, fs);
  const std::int32_t density = clampedInt32(gridDensity, "grid_density");
  bool searchOdd = true;
  bool searchEven = true;
  if (!parity.is_none()) {
    const std::string name = textArgument(parity, "parity");
    if (name != "odd" && name != "even") throw py::value_error("parity must be None, \"odd\" or \"even\"");
    searchOdd = name == "odd";
    searchEven = name == "even";
  }
  const long double estimate = estimatedLength(target);
  const std::int32_t start =
      estimate > filterdesign::maxFilterLength ? filterdesign::maxFilterLength : truncate32(estimate);

  BandArrays weighted = target.arrays;
  double loosest = 0.0;
  for (double limit : target.arrays.weights) loosest = limit > loosest ? limit : loosest;
  for (std::size_t b = 0; b < weighted.weights.size(); ++b) {
    weighted.weights[b] = round64(static_cast<long double>(loosest) / target.arrays.weights[b]);
  }
  const filterdesign::DesignRequest request =
      requestOf(filterdesign::maxFilterLength, filterdesign::FilterType::Multiband, weighted, density, target.fs,
                filterdesign::defaultIterationLimit);

  const LengthRange odd = lengthRange(true, density);
  const LengthRange even = lengthRange(false, density);
  const bool anyLength = (searchOdd && odd.first <= odd.last) || (searchEven && even.first <= even.last);
  LengthSearch search(request, target.arrays.weights);
  auto result = std::make_unique<filterdesign::DesignResult>();
  std::int32_t best = 0;
  {
    py::gil_scoped_release release;
    if (!anyLength) {
      // The grid density leaves no length: the library's refusal says why.
      *result = search.designAt(searchOdd ? 3 : 4);
    } else {
      const std::int32_t oddBest = searchOdd ? search.smallestMeeting(odd, start) : 0;
      const std::int32_t evenBest = searchEven ? search.smallestMeeting(even, start) : 0;
      best = oddBest == 0 ? evenBest : (evenBest == 0 || oddBest < evenBest ? oddBest : evenBest);
      if (best != 0) *result = search.designAt(best);
    }
  }
  if (anyLength && best == 0) raiseDesignError("NO FILTER LENGTH UP TO 400 MEETS THESE DEVIATIONS", "no_length");
  return designOf(*result, filterdesign::FilterType::Multiband);
}

}  // namespace

void addLengthCalls(py::module_& module) {
  module.def("estimate_length", &estimateLength, estimateDoc, py::arg("bands"), py::arg("desired"),
             py::arg("max_deviation"), py::arg("fs") = 1.0);
  module.def("minimum_length", &minimumLength, minimumDoc, py::arg("bands"), py::arg("desired"),
             py::arg("max_deviation"), py::kw_only(), py::arg("fs") = 1.0,
             py::arg("grid_density") = filterdesign::defaultGridDensity, py::arg("parity") = py::none());
}

}  // namespace firdesign_python
