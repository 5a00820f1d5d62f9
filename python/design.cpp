/*
 * Turns the results of the library's two design paths into the Design object that Python sees, and
 * defines that class. exactDesignOf and extendedDesignOf copy engine results into read-only NumPy
 * arrays; deliver then returns the object or raises a ConvergenceError that carries it. On the
 * exact path the measured deviations may stay pending in measureBands until measuredDeviationsOf
 * is first called, by an attribute read or by pickling. addDesignClass has to run before
 * extendedDesignOf, since it creates the named tuple types that function calls. Both response
 * methods go through responseFs for the unit, responseFrequencies for the points and responseAt
 * for the values.
 */
#include "python/design.h"

#include <pybind11/complex.h>

#include <cmath>
#include <limits>

#include "library/frequency_response.h"
#include "python/arguments.h"
#include "python/design_error.h"

namespace firdesign_python {

using filterdesign::DesignResult;
using filterdesign::DesignStatus;
using filterdesign::FilterType;

namespace {

// The named tuples of the certificate and of a transition peak, made once
// when the module is imported.
PyObject* certificateType = nullptr;
PyObject* transitionPeakType = nullptr;

// Copies the values into a new array, so the result does not depend on the lifetime of the
// engine's buffer. A 32-bit float widens to double without loss. The write flag is cleared only
// after the loop, because mutable_data() throws on an array that is already read-only.
template <typename T>
py::array_t<double> readOnly(const T* values, std::size_t count) {
  py::array_t<double> array(static_cast<py::ssize_t>(count));
  double* out = array.mutable_data();
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<double>(values[i]);
  // Read-only, as setflags(write=False) leaves it, without a Python call.
  py::detail::array_proxy(array.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  return array;
}

py::array_t<double> readOnly(const std::vector<double>& values) { return readOnly(values.data(), values.size()); }

const char* const designDoc = R"(The result of one design: taps, deviations and how the exchange ended.

A Design behaves like its taps: ``numpy.asarray(design)``, ``len(design)``,
``design[k]``, iteration and ``numpy.convolve(x, design)`` all work on
``design.taps``. It can be pickled (for example to cross a
ProcessPoolExecutor).

Attributes
----------
taps : numpy.ndarray of float64, shape (numtaps,)
    The impulse response, read-only. On the exact path these are 32-bit
    values held exactly in float64, as the program's coefficient file
    holds them; on the extended path full 64-bit values.
deviation : float
    The exchange's weighted deviation at its final reference, >= 0.
band_deviations : numpy.ndarray of float64, shape (nbands,)
    Each band's deviation as the design reports it. Exact path:
    ``deviation / weight`` rounded to 32 bits, as the program's listing
    shows it; it describes the exchange's own arithmetic, not the 32-bit
    taps (a 101-tap design may report -232 dB where its taps measure
    -147 dB). Extended path: the same as measured_band_deviations.
measured_band_deviations : numpy.ndarray of float64, shape (nbands,)
    Each band's largest ``|desired(f) - amplitude(f)|``, measured from the
    returned taps on a dense evaluation (16 points per cosine of the filter,
    every local maximum of the error located between them). This is what the filter
    really does. On the exact path the evaluation runs when the attribute
    is first read (or the design is pickled), not during the design call;
    the values are the same either way.
band_deviations_db : numpy.ndarray of float64, shape (nbands,)
    ``20 log10(band_deviation + desired)`` in dB for bandpass filters; NaN
    for differentiators and Hilbert transformers.
extremal_frequencies : numpy.ndarray of float64
    The final reference of the exchange, in the units of fs.
iterations : int
    Number of exchange iterations.
iteration_deviations : numpy.ndarray of float64, shape (iterations,)
    The deviation each iteration reached (exact path: signed, as the
    program's console lines show it).
converged : bool
    True when the exchange converged (extended path: with a certificate
    gap below the tolerance).
outcome : str
    "converged", "iteration_limit", "deviation_stalled" (exact path) or
    "gap_above_tolerance" (extended path); only "converged" is returned
    unless remez was called with strict=False.
certificate : Certificate or None
    Extended path: ``(lower, upper, gap)``. No filter of this length has a
    weighted error below ``lower`` on the bands; these taps reach at most
    ``upper``; ``gap = upper / lower - 1``. None on the exact path.
transition_peaks : tuple of TransitionPeak
    Extended path: for each gap between two bands, the largest gain there
    ``(gap, lower_edge, upper_edge, frequency, gain, overshoot)``;
    ``overshoot`` is True when it exceeds the bands' largest desired gain
    by more than their deviations. Empty on the exact path.
fs : float
    The sampling frequency of the design, the unit of its frequencies.
type : str
    "bandpass", "differentiator" or "hilbert".
exact : bool
    Whether the design came from the exact path.

Examples
--------
>>> import numpy, firdesign
>>> design = firdesign.remez(11, [0, 1000, 2000, 4000], [1, 0], fs=8000)
>>> design.outcome, design.converged, len(design)
('converged', True, 11)
>>> bool(numpy.allclose(numpy.convolve([1.0], design), design.taps))
True
>>> f, h = design.response(5)
>>> f
array([   0.,  800., 1600., 2400., 3200.])
)";

// The first line up to the -- marker has the form CPython splits off as __text_signature__ when a
// docstring starts with it. The defaults written there repeat the py::arg values in
// addDesignClass, so the two must be changed together.
const char* const responseDoc = R"(response($self, worN=8192, *, fs=None)
--

The complex frequency response of the taps.

Parameters
----------
worN : int or array_like of float, optional
    A count of points, evenly spaced from 0 up to (not including) fs/2,
    or the frequencies themselves, in the units of fs. Default 8192.
fs : float, optional
    The unit of the frequencies; the design's own fs when omitted.

Returns
-------
frequencies : numpy.ndarray of float64
    The frequencies, in the units of fs.
response : numpy.ndarray of complex128
    ``sum(taps[n] * exp(-2j pi n f / fs))`` at each frequency, summed in
    extended precision.

Examples
--------
>>> import firdesign
>>> design = firdesign.remez(11, [0, 0.125, 0.25, 0.5], [1, 0])
>>> f, h = design.response([0.0])
>>> bool(abs(h[0] - design.taps.sum()) < 1e-12)
True
)";

const char* const responseDbDoc = R"(response_db($self, worN=8192, *, fs=None)
--

The magnitude response of the taps in dB: ``20 log10(abs(response))``.

Parameters
----------
worN : int or array_like of float, optional
    As for response. Default 8192.
fs : float, optional
    As for response.

Returns
-------
frequencies : numpy.ndarray of float64
magnitude_db : numpy.ndarray of float64
    -inf where the response is exactly 0.

Examples
--------
>>> import firdesign
>>> design = firdesign.remez(31, [0, 0.1, 0.2, 0.5], [1, 0])
>>> f, db = design.response_db(3)
>>> bool(db[0] > -1 and db[2] < -40)
True
)";

const char* const plotDoc = R"(plot($self, ax=None, *, db=True)
--

Draw the response against what the design was asked to meet (matplotlib).

The magnitude response from 0 to fs/2 (the frequency axis ends at fs/2
exactly), a dashed line at every band edge, and each band's allowed
region shaded: its desired gain plus or minus the band's deviation,
``band_deviations``. A Hilbert transformer's gain is the magnitude of its
desired value. A differentiator's slope band (gain slope * f) allows an
error that grows with f as its weight / f does: ``band_deviations * f``
on the exact path, the certificate's upper bound / weight * f on the
extended one. A band whose desired response is a callable shows its edges
only. In dB a region reaching down to no gain (a stopband) is shaded from
the bottom of the axes, 10 dB below the lowest value drawn, and the points
where the taps' symmetry forces zero gain (0 Hz for a differentiator or a
Hilbert transformer) are left out.

matplotlib (Debian's python3-matplotlib) is needed by this method alone:
the module imports without it.

Parameters
----------
ax : matplotlib.axes.Axes, optional
    The axes to draw into; by default ``matplotlib.pyplot.gca()``.
db : bool, optional
    The response in dB (default), or as a linear gain (False).

Returns
-------
matplotlib.axes.Axes
    The axes drawn into, with the response line, the shaded regions and
    the band edges labelled for a legend.

Raises
------
ImportError
    matplotlib is not installed.
TypeError
    ax is neither None nor a matplotlib Axes, or db is not a bool.

Examples
--------
The bundled lowpass, drawn to a file (matplotlib needed):

>>> import firdesign
>>> design = firdesign.remez(32, [0, 1000, 1500, 4000], [1, 0], [1, 10], fs=8000)
>>> ax = design.plot()  # doctest: +SKIP
>>> ax.figure.savefig("lowpass.png")  # doctest: +SKIP
)";

// The order of this tuple is the pickle format: fromState reads it by index, so the two functions
// must change together and a new field can only go at the end.
py::tuple stateOf(Design& d) {
  // Settles a pending measurement first, because measureBands and measureType are not part of the
  // state. Without this call an unread exact design would be pickled with an empty array of
  // measured deviations and no means to compute them later.
  measuredDeviationsOf(d);
  return py::make_tuple(d.taps, d.deviation, d.bandDeviations, d.bandDeviationsDb, d.measuredBandDeviations,
                        d.extremalFrequencies, d.iterations, d.iterationDeviations, d.converged, d.outcome,
                        d.certificate, d.transitionPeaks, d.fs, d.type, d.exact, d.gridDensity, d.bandTable);
}

// Rebuilds a Design from what stateOf wrote. The size check comes first so that the fixed indexes
// below are in range. measureBands stays empty in the result, which makes measuredDeviationsOf
// return the stored array at once.
Design fromState(const py::tuple& state) {
  // 16 items: the state of a design pickled before it kept its band table.
  if (state.size() != 16 && state.size() != 17) throw py::value_error("not the state of a firdesign.Design");
  Design d;
  d.taps = state[0].cast<py::array_t<double>>();
  d.deviation = state[1].cast<double>();
  d.bandDeviations = state[2].cast<py::array_t<double>>();
  d.bandDeviationsDb = state[3].cast<py::array_t<double>>();
  d.measuredBandDeviations = state[4].cast<py::array_t<double>>();
  d.extremalFrequencies = state[5].cast<py::array_t<double>>();
  d.iterations = state[6].cast<int>();
  d.iterationDeviations = state[7].cast<py::array_t<double>>();
  d.converged = state[8].cast<bool>();
  d.outcome = state[9].cast<std::string>();
  d.certificate = state[10];
  d.transitionPeaks = state[11].cast<py::tuple>();
  d.fs = state[12].cast<double>();
  d.type = state[13].cast<std::string>();
  d.exact = state[14].cast<bool>();
  d.gridDensity = state[15].cast<int>();
  // With 16 items, or None as the last one, bandTable keeps its default of None. Otherwise it must
  // have the six columns that bandTable() writes, so three bands give the shape (3, 6). ndim() is
  // tested before shape(1), which throws an index error on an array with fewer than two
  // dimensions.
  if (state.size() == 17 && !state[16].is_none()) {
    py::array_t<double> table = state[16].cast<py::array_t<double>>();
    if (table.ndim() != 2 || table.shape(1) != 6) throw py::value_error("not the state of a firdesign.Design");
    d.bandTable = table;
  }
  return d;
}

// Picks the unit for one response call, the design's own fs when the argument is None. The test is
// written as !(value > 0.0) so that NaN, which compares false with everything, is refused together
// with zero and negative values.
double responseFs(const Design& design, py::handle fs) {
  if (fs.is_none()) return design.fs;
  const double value = realScalar(fs, "fs", true);
  if (!(value > 0.0)) throw py::value_error("fs must be finite and greater than 0, not " + std::string(py::repr(fs)));
  return value;
}

}  // namespace

// Everything but the two named cases, Multiband included, is spelled "bandpass", which is also the
// default of Design::type.
std::string typeName(FilterType type) {
  switch (type) {
    case FilterType::Differentiator: return "differentiator";
    case FilterType::Hilbert: return "hilbert";
    default: return "bandpass";
  }
}

// A status that is not listed here counts as leaving no taps, so a new one in the library has to
// be added if its result is to become a Design.
bool leavesDesign(DesignStatus status) {
  return status == DesignStatus::Converged || status == DesignStatus::IterationLimit ||
         status == DesignStatus::DeviationStalled || status == DesignStatus::GapAboveTolerance;
}

// An empty measureBands is the mark that nothing is pending. Otherwise the inputs are copied while
// the GIL is held, the evaluation runs without it, and the result is stored once it is held again.
// The reference returned is to the design's own field, so it is valid only as long as the design
// is.
const py::array_t<double>& measuredDeviationsOf(Design& design) {
  if (design.measureBands.empty()) return design.measuredBandDeviations;
  // Copies: another thread may read the attribute while this one measures
  // without the GIL.
  const std::vector<filterdesign::Band> bands = design.measureBands;
  const FilterType type = design.measureType;
  const double fs = design.fs;
  const std::vector<double> taps(design.taps.data(), design.taps.data() + design.taps.size());
  std::vector<double> measured(bands.size(), 0.0);
  // A design without taps skips the evaluation and gets 0.0 for each band.
  if (!taps.empty()) {
    py::gil_scoped_release release;
    filterdesign::measureBandDeviations(taps, type, bands, fs, measured);
  }
  // Tested again because another thread may have finished the same measurement while the GIL was
  // released; its array is then kept and this one dropped, both having come from the same taps and
  // bands. The array is stored before the bands are cleared, so if readOnly throws, the bands are
  // still there for the next read.
  if (!design.measureBands.empty()) {
    design.measuredBandDeviations = readOnly(measured);
    design.measureBands.clear();
  }
  return design.measuredBandDeviations;
}

// measured and bands are alternatives: with no bands the measured values are stored, and with
// bands they are ignored and the measurement is left for later. The certificate, the transition
// peaks and the band table keep their defaults here.
Design exactDesignOf(const DesignResult& result, FilterType type, double fs, const filterdesign::DesignRequest& request,
                     const std::vector<double>& measured, std::vector<filterdesign::Band> bands) {
  Design design;
  design.taps = readOnly(result.taps, static_cast<std::size_t>(result.tapCount));
  design.deviation = result.deviation;
  design.bandDeviations = readOnly(result.bandDeviation, static_cast<std::size_t>(result.bandCount));
  // Works on a copy so that the values can be replaced by NaN for the other filter types. The
  // length is kept, so the array still lines up with the bands: a two-band differentiator gets
  // {NaN, NaN}.
  std::vector<double> db(result.bandDeviationDb, result.bandDeviationDb + result.bandCount);
  if (type != FilterType::Multiband) db.assign(db.size(), std::numeric_limits<double>::quiet_NaN());
  design.bandDeviationsDb = readOnly(db);
  if (bands.empty()) {
    design.measuredBandDeviations = readOnly(measured);
  } else {
    // From here on measuredBandDeviations is empty and must be read through measuredDeviationsOf,
    // which also needs the type and the fs set in this function.
    design.measureBands = std::move(bands);
    design.measureType = type;
  }
  design.extremalFrequencies = readOnly(result.extremalFrequencies, static_cast<std::size_t>(result.extremalCount));
  design.iterations = result.iterationCount;
  design.iterationDeviations = readOnly(result.iterationDeviations, static_cast<std::size_t>(result.iterationCount));
  design.converged = result.status == DesignStatus::Converged;
  design.outcome = filterdesign::to_string(result.status);
  design.fs = fs;
  design.type = typeName(type);
  design.exact = true;
  // Stores the density in effect and not the one asked for: a request of 0 or less becomes the
  // library's default, while 32 stays 32.
  design.gridDensity = request.gridDensity <= 0 ? filterdesign::defaultGridDensity : request.gridDensity;
  return design;
}

// Needs the type pointers that addDesignClass sets, as it calls both to build the certificate and
// the peaks.
Design extendedDesignOf(const filterdesign::Design& result, FilterType type, double fs) {
  Design design;
  design.taps = readOnly(result.taps);
  design.deviation = result.deviation;
  design.bandDeviations = readOnly(result.bandDeviations);
  std::vector<double> db = result.bandDeviationsDb;
  if (type != FilterType::Multiband) db.assign(db.size(), std::numeric_limits<double>::quiet_NaN());
  design.bandDeviationsDb = readOnly(db);
  // The same source fills both deviation arrays, because this path reports one set of values.
  // measureBands stays empty, so no later evaluation is started.
  design.measuredBandDeviations = readOnly(result.bandDeviations);
  design.extremalFrequencies = readOnly(result.extremalFrequencies);
  design.iterations = result.iterations;
  design.iterationDeviations = readOnly(result.iterationDeviations);
  design.converged = result.converged();
  design.outcome = filterdesign::to_string(result.status);
  // reinterpret_borrow takes a reference of its own for the duration of the call, which leaves the
  // one held by the static pointer untouched.
  design.certificate = py::reinterpret_borrow<py::object>(certificateType)(
      result.certificate.lower, result.certificate.upper, result.certificate.gap);
  // The tuple is created at its final size with unfilled slots, so the loop has to set each of
  // them before the tuple is handed on.
  py::tuple peaks(result.transitionPeaks.size());
  for (std::size_t k = 0; k < result.transitionPeaks.size(); ++k) {
    const filterdesign::TransitionPeak& peak = result.transitionPeaks[k];
    peaks[k] = py::reinterpret_borrow<py::object>(transitionPeakType)(peak.gap, peak.lowerEdge, peak.upperEdge,
                                                                      peak.frequency, peak.gain, peak.overshoot);
  }
  design.transitionPeaks = peaks;
  design.fs = fs;
  design.type = typeName(type);
  design.exact = false;
  design.gridDensity = result.gridDensity;
  return design;
}

// The Python object is made in either case, since the error carries it as its design attribute. No
// return follows the last call because raiseConvergenceError throws.
py::object deliver(Design design, bool strict, const std::string& engineMessage, int iterationLimit) {
  // These are read before the move into py::cast, after which the strings and arrays of design can
  // no longer be relied on.
  const std::string outcome = design.outcome;
  const bool converged = design.converged;
  const bool exact = design.exact;
  py::object object = py::cast(std::move(design));
  if (converged || !strict) return object;
  std::string message;
  // The comparisons use the strings that to_string gave the outcome, so a changed spelling there
  // would fall through to the last branch. With iterationLimit 1 the exact path reads "within
  // maxiter=1 iterations; try a larger maxiter (up to 1000) or exact=False, or a wider transition
  // band"; the extended path leaves out the part from "(up to 1000)" to "exact=False".
  if (outcome == "iteration_limit") {
    message = "the exchange did not converge within maxiter=" + std::to_string(iterationLimit) +
              " iterations; try a larger maxiter" + (exact ? " (up to 1000) or exact=False" : "") +
              ", or a wider transition band";
  } else if (outcome == "deviation_stalled") {
    message =
        "the exchange's deviation stopped growing before it converged (the program's failure-to-converge "
        "notice); check the measured_band_deviations of error.design, or try exact=False, a wider "
        "transition band or another grid_density";
  } else {
    // This is the only branch that uses engineMessage; an empty one adds no parentheses.
    message = "the design did not reach a certificate gap below the tolerance";
    if (!engineMessage.empty()) message += " (" + engineMessage + ")";
    message += "; try a larger maxiter, a higher grid_density or a wider transition band";
  }
  message += "; remez(..., strict=False) returns the design as it is";
  raiseConvergenceError(message, object, outcome);
}

py::array_t<double> responseFrequencies(py::handle worN, double fs) {
  // NumPy's integer scalars are not Python ints, so they need the second test. A bool does pass
  // PyLong_Check, being a subclass of int, and is refused inside; otherwise True would count as
  // one point.
  if (PyLong_Check(worN.ptr()) || py::isinstance(worN, py::module_::import("numpy").attr("integer"))) {
    if (PyBool_Check(worN.ptr())) throw py::type_error("worN must be an int or a sequence of real numbers, not bool");
    const long long count = worN.cast<long long>();
    // Checked before anything is allocated. At the limit of 268435456 points the frequencies take
    // 2 GiB and a complex response another 4 GiB.
    if (count < 1 || count > (1LL << 28)) {
      throw py::value_error("worN must be 1 to 2**28 points, not " + std::to_string(count));
    }
    py::array_t<double> frequencies(static_cast<py::ssize_t>(count));
    for (long long k = 0; k < count; ++k) {
      // Each point is computed from k and not by adding up a step, so rounding errors do not
      // accumulate, and the long double result is rounded to double at the end. With fs 8000 and
      // count 5 this is 4000 * k / 5, giving 0, 800, 1600, 2400 and 3200; fs/2 itself is not
      // reached because k stops at count - 1.
      frequencies.mutable_data()[k] = static_cast<double>(static_cast<long double>(fs) / 2.0L * k / count);
    }
    return frequencies;
  }
  // A lone float such as 5.0 could be read as a count or as one frequency, so it is refused; a
  // single frequency is passed as [5.0].
  if (PyFloat_Check(worN.ptr()) || py::isinstance(worN, py::module_::import("numpy").attr("floating"))) {
    throw py::type_error("worN must be an int or a sequence of real numbers, not " +
                         std::string(py::str(py::type::handle_of(worN).attr("__name__"))));
  }
  const std::vector<double> values = realVector(worN, "worN");
  // Given no base object, this constructor copies the data, so the array does not point into the
  // local vector.
  return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

// Evaluates the taps through the library, with one output value per frequency. fs must be the unit
// the frequencies are in.
py::array_t<std::complex<double>> responseAt(const py::array_t<double>& taps, const py::array_t<double>& frequencies,
                                             double fs) {
  // The spans below assume contiguous doubles, which c_style guarantees: a strided view is copied
  // into that form, while an array that already has it is shared.
  const py::array_t<double, py::array::c_style | py::array::forcecast> t(taps);
  const py::array_t<double, py::array::c_style | py::array::forcecast> f(frequencies);
  py::array_t<std::complex<double>> response(f.size());
  std::span<const double> tapSpan(t.data(), static_cast<std::size_t>(t.size()));
  std::span<const double> frequencySpan(f.data(), static_cast<std::size_t>(f.size()));
  std::span<std::complex<double>> out(response.mutable_data(), static_cast<std::size_t>(response.size()));
  bool ok = false;
  {
    // No Python API may be used in this block, which is why the spans were taken beforehand. The
    // arrays t, f and response keep the buffers alive meanwhile, and the block ends before the
    // throw below so that the GIL is held again by then.
    py::gil_scoped_release release;
    ok = filterdesign::frequencyResponse(tapSpan, frequencySpan, fs, out);
  }
  if (!ok) throw py::value_error("taps and frequencies must be finite, and fs finite and greater than 0");
  return response;
}

// Registers the named tuples first and then the class. No constructor is bound, so Python code
// gets a Design from a design call or from unpickling, not by calling the class.
void addDesignClass(py::module_& module) {
  py::module_ collections = py::module_::import("collections");
  // The module argument sets __module__, under which pickle looks the type up by name. The state
  // of an extended design contains these tuples, so Certificate and TransitionPeak must stay
  // reachable under firdesign for such a design to be pickled.
  py::object certificate = collections.attr("namedtuple")("Certificate", py::make_tuple("lower", "upper", "gap"),
                                                          py::arg("module") = "firdesign");
  certificate.attr("__doc__") =
      "Certificate(lower, upper, gap): no filter of the design's length has a weighted error below lower on the "
      "bands; its taps reach at most upper; gap = upper / lower - 1.";
  py::object peak = collections.attr("namedtuple")(
      "TransitionPeak", py::make_tuple("gap", "lower_edge", "upper_edge", "frequency", "gain", "overshoot"),
      py::arg("module") = "firdesign");
  peak.attr("__doc__") =
      "TransitionPeak(gap, lower_edge, upper_edge, frequency, gain, overshoot): the largest gain between band gap "
      "and band gap + 1 (0-based), where it lies, and whether it exceeds the neighbouring bands' largest desired "
      "gain by more than their deviations.";
  // Each static pointer gets a reference of its own, so the types stay alive even if the module's
  // attributes are deleted or rebound.
  certificateType = certificate.inc_ref().ptr();
  transitionPeakType = peak.inc_ref().ptr();
  module.add_object("Certificate", certificate);
  module.add_object("TransitionPeak", peak);

  py::class_<Design>(module, "Design", designDoc)
      .def_readonly("taps", &Design::taps)
      .def_readonly("deviation", &Design::deviation)
      .def_readonly("band_deviations", &Design::bandDeviations)
      .def_readonly("band_deviations_db", &Design::bandDeviationsDb)
      .def_property_readonly("measured_band_deviations", [](Design& design) { return measuredDeviationsOf(design); })
      .def_readonly("extremal_frequencies", &Design::extremalFrequencies)
      .def_readonly("iterations", &Design::iterations)
      .def_readonly("iteration_deviations", &Design::iterationDeviations)
      .def_readonly("converged", &Design::converged)
      .def_readonly("outcome", &Design::outcome)
      .def_readonly("certificate", &Design::certificate)
      .def_readonly("transition_peaks", &Design::transitionPeaks)
      .def_readonly("fs", &Design::fs)
      .def_readonly("type", &Design::type)
      .def_readonly("exact", &Design::exact)
      .def(
          "__array__",
          [](const Design& design, py::object dtype, py::object copy) {
            (void)copy;
            // With dtype None or float64 asarray hands back the taps array itself, without a copy;
            // another dtype gives a converted array.
            return py::module_::import("numpy").attr("asarray")(design.taps, dtype);
          },
          py::arg("dtype") = py::none(), py::arg("copy") = py::none())
      .def("__len__", [](const Design& design) { return design.taps.size(); })
      .def("__getitem__", [](const Design& design, py::object index) { return design.taps.attr("__getitem__")(index); })
      .def("__iter__", [](const Design& design) { return design.taps.attr("__iter__")(); })
      .def(
          "response",
          [](const Design& design, py::object worN, py::object fs) {
            // The same unit goes into the points and into the evaluation, so with a count for
            // worN, changing fs only relabels the axis: a design made at fs 8000 and read with
            // fs=1 shows the same curve over 0 to 0.5.
            const double unit = responseFs(design, fs);
            py::array_t<double> frequencies = responseFrequencies(worN, unit);
            return py::make_tuple(frequencies, responseAt(design.taps, frequencies, unit));
          },
          responseDoc, py::arg("worN") = 8192, py::kw_only(), py::arg("fs") = py::none())
      .def(
          "response_db",
          [](const Design& design, py::object worN, py::object fs) {
            const double unit = responseFs(design, fs);
            py::array_t<double> frequencies = responseFrequencies(worN, unit);
            py::array_t<std::complex<double>> h = responseAt(design.taps, frequencies, unit);
            py::array_t<double> db(h.size());
            for (py::ssize_t k = 0; k < h.size(); ++k) {
              // An exact zero is handled apart, so log10 is not called on it. A magnitude of 0.01
              // gives 20 * -2 = -40 dB.
              const double magnitude = std::abs(h.data()[k]);
              db.mutable_data()[k] =
                  magnitude == 0.0 ? -std::numeric_limits<double>::infinity() : 20.0 * std::log10(magnitude);
            }
            return py::make_tuple(frequencies, db);
          },
          responseDbDoc, py::arg("worN") = 8192, py::kw_only(), py::arg("fs") = py::none())
      .def(
          "plot",
          [](py::object self, py::object ax, py::object db) {
            // self is taken as a plain object so that the same Python object can be passed to the
            // helper. pybind11 then does no type check of its own, and a call such as
            // Design.plot(3) would get this far.
            if (!py::isinstance<Design>(self)) throw py::type_error("plot is a method of firdesign.Design");
            const bool decibels = boolArgument(db, "db");
            // The drawing is Python, imported at the first call, so that the
            // module itself needs no matplotlib.
            py::object helper = py::module_::import("_firdesign_plot");
            // The band table is passed separately because it is not exposed as an attribute. It
            // may be None, so the helper has to cope with that.
            return helper.attr("plot")(self, self.cast<const Design&>().bandTable, ax, decibels);
          },
          plotDoc, py::arg("ax") = py::none(), py::kw_only(), py::arg("db") = true)
      .def(py::pickle([](Design& design) { return stateOf(design); },
                      [](const py::tuple& state) { return fromState(state); }))
      .def("__repr__", [](const Design& design) {
        // The deviation goes through Python's float formatting, which keeps small values readable:
        // std::to_string has six decimals and would show 1e-7 as 0.000000.
        return "Design(numtaps=" + std::to_string(design.taps.size()) +
               ", deviation=" + std::string(py::str(py::float_(design.deviation))) +
               ", iterations=" + std::to_string(design.iterations) + ", outcome='" + design.outcome + "'" +
               (design.exact ? ", exact=True" : "") + ")";
      });
}

}  // namespace firdesign_python
