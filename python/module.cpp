// The firdesign Python module: the design library's calls with NumPy arrays.
#include <pybind11/pybind11.h>

#include "python/design.h"
#include "python/design_error.h"
#include "python/length_binding.h"
#include "python/pulse_binding.h"
#include "python/remez_binding.h"

namespace py = pybind11;

PYBIND11_MODULE(firdesign, module) {
  // Each docstring starts with its own call signature, in the form the
  // interpreter reads as the signature ("name(...)\n--\n\n").
  py::options options;
  options.disable_function_signatures();
  module.doc() = R"(Exact linear-phase FIR design by the Remez exchange, and pulse-shaping taps.

The calls give the same bits as the programs firdesign, srrcpulse and
rcpulse give for the same answers:

remez            -- one design from band edges, desired values and weights
minimum_length   -- the shortest design that meets per-band deviations
estimate_length  -- the length a requirement needs, by formula
srrc, rc         -- square-root raised-cosine and raised-cosine pulse taps
Design           -- what remez and minimum_length return
DesignError      -- refused requests and designs that cannot be made

Examples
--------
>>> import firdesign
>>> design = firdesign.remez(11, [0, 0.125, 0.25, 0.5], [1, 0])
>>> design.taps.shape
(11,)
)";
  firdesign_python::addDesignError(module);
  firdesign_python::addDesignClass(module);
  firdesign_python::addRemez(module);
  firdesign_python::addPulses(module);
  firdesign_python::addLengthCalls(module);
}
