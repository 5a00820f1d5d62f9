/*
 * Turns the arguments of the Python functions srrc and rc into a PulseRequest, runs the matching
 * C++ generator and returns its taps as numpy arrays. Both functions go through pulseTaps and
 * differ only in the generator they pass. Arguments are converted with the GIL held, the generator
 * runs without it, and the arrays are made once it is held again. A refused request leaves as a
 * Python exception before any array exists.
 */
#include "python/pulse_binding.h"

#include <pybind11/numpy.h>

#include <cmath>
#include <memory>
#include <string>

#include "library/filter_design.h"
#include "python/arguments.h"
#include "python/design_error.h"

namespace firdesign_python {

namespace py = pybind11;

using filterdesign::PulseRequest;
using filterdesign::PulseTaps;

namespace {

// The first line and the -- under it are the form in which CPython reads a signature from a
// builtin's docstring, so they stay together and name the parameters of the py::arg list in
// addPulses. In the example g[8] is the centre tap: t[8] = -2 + 8/4 = 0.
const char* const srrcDoc = R"(srrc(fs, m, l, alpha)
--

Taps of the Hamming-windowed square-root raised-cosine pulse of srrcpulse.

Parameters
----------
fs : float
    Symbol rate FS in Hz, > 0 (held as a 32-bit real, as the program does).
m : int
    Samples per symbol period M, 1 to 512.
l : int
    Truncation limit L in symbol periods, >= 0: the pulse spans -L to +L.
    m * l may not exceed 512.
alpha : float
    Excess bandwidth factor ALPHA, 0 to 1.

Returns
-------
t : numpy.ndarray of float64, shape (2 m l + 1,)
    Time of each tap in symbol periods, -l to l in steps of 1/m.
g : numpy.ndarray of float64, shape (2 m l + 1,)
    The taps, the 64-bit values of the program's list file.
subfilters : numpy.ndarray of float64, shape (m, 2 l)
    ``subfilters[i, j]`` is coefficient j of polyphase subfilter i, the
    g[i][j] of the program's subfilter file (the last tap is in none).

Raises
------
ValueError
    fs not finite or not above 0 (checked first, in the module's words).
DesignError
    What the generator refuses: m <= 0 or > 512, l < 0, m * l > 512,
    alpha outside 0 to 1; its message is the program's text.
TypeError
    A non-integer m or l, a non-number fs or alpha.

Examples
--------
>>> import firdesign
>>> t, g, subfilters = firdesign.srrc(2400.0, 4, 2, 0.5)
>>> t[:3]
array([-2.  , -1.75, -1.5 ])
>>> print(f"{g[8]:.7f}", subfilters.shape)
1.1366198 (4, 4)
)";

const char* const rcDoc = R"(rc(fs, m, l, alpha)
--

Taps of the Hamming-windowed raised-cosine pulse of rcpulse.

Parameters
----------
fs : float
    Symbol rate FS in Hz, > 0 (held as a 32-bit real).
m : int
    Samples per symbol period M, 1 to 512.
l : int
    Truncation limit L in symbol periods, >= 0; m * l may not exceed 512.
alpha : float
    Excess bandwidth factor ALPHA, 0 to 1.

Returns
-------
t : numpy.ndarray of float64, shape (2 m l + 1,)
    Time of each tap in symbol periods (32-bit values held in float64).
g : numpy.ndarray of float64, shape (2 m l + 1,)
    The taps, the 32-bit values of the program's list file; the centre tap
    is exactly 1.
subfilters : numpy.ndarray of float64, shape (m, 2 l)
    ``subfilters[i, j]`` is coefficient j of polyphase subfilter i.

Raises
------
ValueError
    fs not finite or not above 0.
DesignError
    What the generator refuses: m <= 0 or > 512, l < 0, m * l > 512,
    alpha outside 0 to 1.
TypeError
    A non-integer m or l, a non-number fs or alpha.

Examples
--------
>>> import firdesign
>>> t, g, subfilters = firdesign.rc(2400.0, 4, 2, 0.5)
>>> g[8:11].round(8)
array([1.        , 0.85967606, 0.52815199])
)";

using Generator = PulseTaps (*)(const PulseRequest&);

// Takes plain Python objects, so pybind11 accepts whatever is passed and the conversion helpers
// decide on the error. They run in turn: a bad fs is reported even when m is bad too.
py::tuple pulseTaps(Generator generator, py::object fs, py::object m, py::object l, py::object alpha) {
  PulseRequest request;
  request.FS = realScalar(fs, "fs", false);
  // The test reads the stored field, so a value that became infinite or 0 when stored is refused
  // as well.
  if (!std::isfinite(request.FS) || !(request.FS > 0.0)) {
    throw py::value_error("fs must be finite and greater than 0, not " + std::string(py::repr(py::float_(request.FS))));
  }
  request.M = clampedInt32(m, "m");
  request.L = clampedInt32(l, "l");
  request.ALPHA = realScalar(alpha, "alpha", false);
  auto taps = std::make_unique<PulseTaps>();
  {
    // Nothing in this block touches a Python object. The GIL comes back at the closing brace, also
    // if the generator throws; the exceptions and arrays below need it.
    py::gil_scoped_release release;
    *taps = generator(request);
  }
  if (!taps->ok) {
    // A refusal, or an arithmetic fault the generator would have ended with.
    const bool fault = std::string(taps->message).rfind("FLOATING-POINT ERROR", 0) == 0;
    // Must not return: the copies below would read a result that is not ok.
    raiseDesignError(taps->message, fault ? "broke_down_in_rounding" : "invalid_request");
  }
  py::array_t<double> t(taps->tapCount);
  py::array_t<double> g(taps->tapCount);
  for (std::int32_t i = 0; i < taps->tapCount; ++i) {
    t.mutable_data()[i] = taps->t[i];
    g.mutable_data()[i] = taps->g[i];
  }
  // New arrays are row-major, so one flat copy fills the table row by row: with rows of 4, k = 5
  // lands in [1, 1]. With l = 0 the rows are empty and the loop does not run.
  py::array_t<double> subfilters({taps->M, taps->subfilterLength});
  const std::int32_t count = taps->M * taps->subfilterLength;
  for (std::int32_t k = 0; k < count; ++k) subfilters.mutable_data()[k] = taps->subfilters[k];
  return py::make_tuple(t, g, subfilters);
}

}  // namespace

void addPulses(py::module_& module) {
  module.def(
      "srrc",
      [](py::object fs, py::object m, py::object l, py::object alpha) {
        return pulseTaps(&filterdesign::squareRootRaisedCosineTaps, fs, m, l, alpha);
      },
      srrcDoc, py::arg("fs"), py::arg("m"), py::arg("l"), py::arg("alpha"));
  module.def(
      "rc",
      [](py::object fs, py::object m, py::object l, py::object alpha) {
        return pulseTaps(&filterdesign::raisedCosineTaps, fs, m, l, alpha);
      },
      rcDoc, py::arg("fs"), py::arg("m"), py::arg("l"), py::arg("alpha"));
}

}  // namespace firdesign_python
