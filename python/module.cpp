// The firdesign Python module: the design library's calls with NumPy arrays.
#include <pybind11/complex.h>
#include <pybind11/pybind11.h>

#include "library/version.h"
#include "python/arguments.h"
#include "python/design.h"
#include "python/design_error.h"
#include "python/length_binding.h"
#include "python/pulse_binding.h"
#include "python/remez_binding.h"

namespace py = pybind11;

namespace {

// The defaults 8192 and 1.0 on the first line repeat those given to module.def below and must
// change with them. In the example, 3 points at fs = 8000 lie 4000 / 3 = 1333.33 apart, so fs/2
// itself is left out.
const char* const freqzDoc = R"(freqz(taps, worN=8192, fs=1.0)
--

The complex frequency response of any taps.

Parameters
----------
taps : array_like of float
    The impulse response (a Design works too).
worN : int or array_like of float, optional
    A count of points, evenly spaced from 0 up to (not including) fs/2,
    or the frequencies themselves, in the units of fs. Default 8192.
fs : float, optional
    The sampling frequency, the unit of the frequencies. Default 1.0.

Returns
-------
frequencies : numpy.ndarray of float64
response : numpy.ndarray of complex128
    ``sum(taps[n] * exp(-2j pi n f / fs))`` at each frequency, summed in
    extended precision with the phase reduced exactly.

Examples
--------
>>> import firdesign
>>> f, h = firdesign.freqz([0.5, 0.5], 3, fs=8000)
>>> f
array([   0.        ,  1333.33333333,  2666.66666667])
>>> abs(h).round(6)
array([1.      , 0.866025, 0.5     ])
)";

// The frequencies are worked out once, and the same array is both returned and given to
// responseAt, so the response belongs to exactly the frequencies the caller gets.
py::tuple freqz(py::object taps, py::object worN, py::object fs) {
  const double unit = firdesign_python::realScalar(fs, "fs", false);
  // NaN and infinity are turned away along with zero and negative values; repr writes the value as
  // Python shows it, such as -1.0.
  if (!std::isfinite(unit) || !(unit > 0.0)) {
    throw py::value_error("fs must be finite and greater than 0, not " + std::string(py::repr(py::float_(unit))));
  }
  const std::vector<double> values = firdesign_python::realVector(taps, "taps");
  // Built without a base object, the array copies the values and does not depend on the vector.
  py::array_t<double> tapArray(static_cast<py::ssize_t>(values.size()), values.data());
  py::array_t<double> frequencies = firdesign_python::responseFrequencies(worN, unit);
  return py::make_tuple(frequencies, firdesign_python::responseAt(tapArray, frequencies, unit));
}

}  // namespace

// Runs when the module is imported; an exception thrown in this body makes the import fail with
// ImportError.
PYBIND11_MODULE(firdesign, module) {
  // Each docstring starts with its own call signature, in the form the
  // interpreter reads as the signature ("name(...)\n--\n\n").
  py::options options;
  // The setting holds only while the options object lives, so it must stay in scope until the last
  // def below. Otherwise pybind11 would put its own signature line ahead of the hand-written one.
  options.disable_function_signatures();
  // The limits quoted in this text, such as 65,535 taps and 100 bands, are not tied to a constant
  // and appear again in the docstrings of the length calls.
  module.doc() = R"(Linear-phase FIR design by the Remez exchange, and pulse-shaping taps.

remez            -- one design from band edges, desired responses and weights
minimum_length   -- the shortest design that meets per-band deviations
estimate_length  -- the length a requirement needs, by formula
freqz            -- the frequency response of any taps
srrc, rc         -- square-root raised-cosine and raised-cosine pulse taps
Design           -- what remez and minimum_length return; behaves like its taps
DesignError      -- designs that cannot be made
ConvergenceError -- designs that did not converge (they carry the design)
ForcedZeroWarning -- exact-path bands that want gain their symmetry forbids

Two design paths: the extended one (the default: 3 to 65,535 taps, up to
100 bands, linear or any desired response, 64-bit taps with a certificate
of optimality) and the exact one (``exact=True``), which gives the bits of
the firdesign program for the same answers. srrc and rc give the bits of
the srrcpulse and rcpulse programs.

Designs from several Python threads share one pool of worker threads,
FIRDESIGN_THREADS in all (one per CPU when it is not set); the GIL is
released while a design runs.

Examples
--------
>>> import firdesign
>>> design = firdesign.remez(11, [0, 0.125, 0.25, 0.5], [1, 0])
>>> len(design), design.converged
(11, True)
)";
  module.attr("__version__") = filterdesign::version();
  // These calls run while the options above are in force, so functions they register need
  // docstrings that bring their own signature line.
  firdesign_python::addDesignError(module);
  firdesign_python::addDesignClass(module);
  firdesign_python::addRemez(module);
  firdesign_python::addPulses(module);
  firdesign_python::addLengthCalls(module);
  // The names given here are what callers use as keywords; all three arguments may also be given
  // by position.
  module.def("freqz", &freqz, freqzDoc, py::arg("taps"), py::arg("worN") = 8192, py::arg("fs") = 1.0);
}
