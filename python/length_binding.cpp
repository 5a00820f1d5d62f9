/*
 * Serves the two Python calls that answer how long a filter must be, one by formula and one by
 * designing. Both check their arguments through bandArguments, turn them into a LengthRequirement
 * with requirementOf and pass that to the library. A BandCallbacks object lives beside each
 * requirement and is asked for failures once the library returns, before the library's own status
 * is looked at. The search runs with the GIL released, and what it finds becomes a Design object
 * only after the GIL is back.
 */
#include "python/length_binding.h"

#include <cmath>

#include "library/filter_length.h"
#include "python/arguments.h"
#include "python/band_arguments.h"
#include "python/design.h"
#include "python/design_bands.h"
#include "python/design_error.h"
#include "python/shared_pool.h"

namespace firdesign_python {

namespace py = pybind11;

namespace {

// The signature line must agree with the defaults registered in addLengthCalls, because pybind11's
// generated signatures are switched off for this module. The example follows from the formula: d1
// = -2, d2 = -3 and dF = 500 / 8000 = 0.0625 give Dinf = 2.5412 and f = 11.5246, so N = 40.66 -
// 0.72 + 1 = 40.94, rounded up to 41.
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
step h between the desired values at the edges facing each other, both
deviations are divided by h first. It holds for deviations (so divided)
from 1e-10 to 0.5; outside that range the estimate is refused.

For more bands the estimate is the largest of these two-band estimates over
every pair of adjacent bands whose desired values differ: each transition
band must be as sharp as a lowpass filter of that length makes it. Adjacent
bands of equal desired value need no transition and add nothing. When no
pair has a step, the estimate is 3, the shortest length.

The estimate can be several taps off either way; minimum_length finds the
exact answer by designing.

Parameters
----------
bands : sequence of float, length 2 * nbands
    Band edges in the units of fs, ascending, within 0 to fs/2, with a gap
    between adjacent bands. 1 to 100 bands.
desired : sequence, length nbands
    Desired gain per band: a number, a pair (gain at the lower and at the
    upper edge) or a callable of frequency.
max_deviation : sequence of float, length nbands
    Largest deviation from the desired gain allowed in each band, > 0
    (absolute, not in dB).
fs : float, optional
    Sampling frequency, the unit of bands; > 0. Default 1.0.

Returns
-------
int
    The estimated length in taps, at least 3.

Raises
------
ValueError
    Edges out of order or out of range, adjacent bands without a gap
    ("adjacent bands need a transition gap"), a deviation <= 0 or outside
    the formula's range, fs <= 0, wrong shapes, NaN or infinite values.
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

// The defaults are typed out by hand here, while addLengthCalls takes grid_density and
// gap_tolerance from the library's constants. A change to defaultGridDensity or
// defaultGapTolerance needs this first line changed too, or help() would show the old value.
const char* const minimumDoc =
    R"(minimum_length(bands, desired, max_deviation, fs=1.0, *, weight=None, type='bandpass', grid_density=16, maxiter=None, parity=None, exact=False, max_numtaps=None, threads=None, gap_tolerance=1e-06)
--

Find the shortest filter whose design meets the band deviations.

Starting from the length estimate_length gives, the filter is designed at
one length after another of each allowed parity (odd and even lengths
behave differently, so each is searched on its own): down while two taps
fewer still meet the requirement, else up in growing steps and then by
halving. A length meets it when its design converged and every band's
deviation, measured from the returned taps on a dense evaluation
(Design.measured_band_deviations), is at most its max_deviation. The
answer's predecessor of the same parity has always been designed and
fails. The search assumes that within one parity a longer filter does no
worse.

Parameters
----------
bands, desired, fs
    As for remez (fs may also be given by position).
max_deviation : sequence of float, length nbands
    Largest deviation ``|desired - response|`` allowed in each band, > 0,
    and at least 1e-12 of the largest desired gain (below that rounding,
    not the length, decides).
weight : sequence, optional
    The design's weights, as for remez. By default band b is weighted with
    ``max(max_deviation) / max_deviation[b]``, so that the equiripple
    design spreads its error as the requirement asks.
type, grid_density, maxiter, exact, threads, gap_tolerance
    As for remez.
parity : {None, "odd", "even"}, optional
    Search only odd or only even lengths; None searches both and returns
    the shorter answer. Default None.
max_numtaps : int, optional
    The longest length tried; by default the path's longest (400 exact,
    65,535 extended).

Returns
-------
Design
    The design at the length found; ``len(design)`` is the length.

Raises
------
DesignError
    No length up to the longest meets the requirement (outcome
    "no_length"; ``best_deviations`` and ``best_numtaps`` give the
    closest design reached), also at once when the length's symmetry
    forces zero gain where a band wants more, or the estimate lies far
    beyond the longest length.
ValueError, TypeError
    As for remez and estimate_length; a requirement below 1e-12 of the
    largest desired gain; an unknown parity.

Examples
--------
>>> import firdesign
>>> design = firdesign.minimum_length([0, 1000, 1500, 4000], [1, 0], [0.01, 0.001], 8000)
>>> len(design) % 2, bool((design.measured_band_deviations <= [0.01, 0.001]).all())
(1, True)
)";

// callbacks is passed by reference and stays the caller's, which must keep it to ask failed() once
// the library has run.
filterdesign::LengthRequirement requirementOf(const BandArguments& arguments, filterdesign::FilterType type,
                                              BandCallbacks& callbacks) {
  filterdesign::LengthRequirement requirement;
  requirement.type = type;
  requirement.fs = arguments.fs;
  requirement.maxDeviation = arguments.limits;
  // The same flag goes to extendedBands on the next line; the two must agree on whether the caller
  // gave weights.
  requirement.weighted = arguments.weightGiven;
  requirement.bands = extendedBands(arguments, callbacks, arguments.weightGiven);
  return requirement;
}

// The parameters are plain py::object so that pybind11 lets any value through and the argument
// helpers word the errors themselves. Unlike minimumLength, this call keeps the GIL throughout.
py::int_ estimateLength(py::object bands, py::object desired, py::object maxDeviation, py::object fs) {
  BandRules rules;
  // The formula divides by the gap between two bands, so bands that share an edge would divide by
  // zero.
  rules.touchingAllowed = false;
  rules.limits = true;
  const BandArguments arguments = bandArguments(bands, desired, py::none(), maxDeviation, fs, rules);
  BandCallbacks callbacks;
  const filterdesign::LengthRequirement requirement =
      requirementOf(arguments, filterdesign::FilterType::Multiband, callbacks);
  const filterdesign::LengthEstimate estimate = filterdesign::estimateLength(requirement);
  // A failure noted in callbacks comes first: an estimate built on a desired callable that failed
  // means nothing, whatever ok says.
  if (callbacks.failed()) callbacks.raise();
  if (!estimate.ok) throw py::value_error(estimate.message);
  return py::int_(estimate.length);
}

// The options are checked before the bands, so a call with both a bad parity and bad edges reports
// the parity. Reading the Python arguments has to be finished before the search starts, because
// the search runs without the GIL.
py::object minimumLength(py::object bands, py::object desired, py::object maxDeviation, py::object fs,
                         py::object weight, py::object type, py::object gridDensity, py::object maxiter,
                         py::object parity, py::object exact, py::object maxNumtaps, py::object threads,
                         py::object gapTolerance) {
  // Read first, because the handling of maxiter and max_numtaps, the band rules and the form of
  // the result depend on the path.
  const bool exactPath = boolArgument(exact, "exact");
  const filterdesign::FilterType filterType = filterTypeNamed(type);
  filterdesign::LengthSearchOptions options;
  options.exact = exactPath;
  options.gridDensity = gridDensityArgument(gridDensity);
  options.iterationLimit = maxiterArgument(maxiter, exactPath);
  if (!parity.is_none()) {
    const std::string name = textArgument(parity, "parity");
    if (name != "odd" && name != "even") {
      throw py::value_error("parity must be None, \"odd\" or \"even\", not \"" + name + "\"");
    }
    options.parity = name == "odd" ? filterdesign::LengthParity::Odd : filterdesign::LengthParity::Even;
  }
  // With None, longest keeps the default of LengthSearchOptions, as parity does above.
  if (!maxNumtaps.is_none()) options.longest = numtapsArgument(maxNumtaps, exactPath);
  options.gapTolerance = realScalar(gapTolerance, "gap_tolerance", true);
  // Negated rather than written as <= 0, so that NaN would be refused as well.
  if (!(options.gapTolerance > 0.0)) {
    throw py::value_error("gap_tolerance must be greater than 0, not " + edgeText(options.gapTolerance));
  }
  // applyThreads fills a DesignOptions, which the search does not take, so the pool and the thread
  // count are copied over by hand.
  filterdesign::DesignOptions threading;
  applyThreads(threads, threading);
  options.pool = threading.pool;
  options.threads = threading.threads;
  // touchingAllowed keeps its default here, unlike in estimateLength.
  BandRules rules;
  rules.exact = exactPath;
  rules.limits = true;
  const BandArguments arguments = bandArguments(bands, desired, weight, maxDeviation, fs, rules);
  // Declared outside the block below because its failure is read after the search has ended.
  BandCallbacks callbacks;
  const filterdesign::LengthRequirement requirement = requirementOf(arguments, filterType, callbacks);
  filterdesign::MinimumLength found;
  {
    // Other Python threads can run during the search. The closing brace takes the GIL back, which
    // raising errors and building the Design below require.
    py::gil_scoped_release release;
    found = filterdesign::minimumLength(requirement, options);
  }
  if (callbacks.failed()) callbacks.raise();
  switch (found.status) {
    case filterdesign::LengthStatus::Found: break;
    case filterdesign::LengthStatus::InvalidRequest: throw py::value_error(found.message);
    // raiseNoLength is declared [[noreturn]], so this case cannot run on into the next one.
    // pybind11 turns the std::bad_alloc thrown there into MemoryError.
    case filterdesign::LengthStatus::NoLength: raiseNoLength(found.message, found.measuredDeviations, found.bestLength);
    case filterdesign::LengthStatus::OutOfMemory: throw std::bad_alloc();
  }
  Design design;
  if (exactPath) {
    // The search took options rather than a DesignRequest, so one is made up for exactDesignOf
    // with the grid density set and the other fields left at their defaults.
    filterdesign::DesignRequest request;
    request.gridDensity = options.gridDensity;
    design = exactDesignOf(*found.exact, filterType, arguments.fs, request, found.measuredDeviations);
  } else {
    design = extendedDesignOf(found.design, filterType, arguments.fs);
  }
  // Filled in last because bandTable takes the finished design. The flag given to designWeights is
  // the reverse of weightGiven: true when the caller left weight out.
  design.bandTable = bandTable(arguments, filterType, design, designWeights(arguments, !arguments.weightGiven));
  return py::cast(std::move(design));
}

}  // namespace

void addLengthCalls(py::module_& module) {
  module.def("estimate_length", &estimateLength, estimateDoc, py::arg("bands"), py::arg("desired"),
             py::arg("max_deviation"), py::arg("fs") = 1.0);
  // kw_only stands after fs: the first four arguments may be given by position, the rest only by
  // name, so keywords can be added or reordered without breaking existing calls.
  module.def("minimum_length", &minimumLength, minimumDoc, py::arg("bands"), py::arg("desired"),
             py::arg("max_deviation"), py::arg("fs") = 1.0, py::kw_only(), py::arg("weight") = py::none(),
             py::arg("type") = "bandpass", py::arg("grid_density") = filterdesign::defaultGridDensity,
             py::arg("maxiter") = py::none(), py::arg("parity") = py::none(), py::arg("exact") = false,
             py::arg("max_numtaps") = py::none(), py::arg("threads") = py::none(),
             py::arg("gap_tolerance") = filterdesign::defaultGapTolerance);
}

}  // namespace firdesign_python
