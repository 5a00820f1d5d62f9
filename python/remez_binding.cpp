#include "python/remez_binding.h"

#include "python/arguments.h"
#include "python/design.h"
#include "python/design_request.h"

namespace firdesign_python {

namespace {

const char* const remezDoc =
    R"(remez(numtaps, bands, desired, weight=None, *, type='bandpass', grid_density=16, fs=1.0, maxiter=25)
--

Design an optimal linear-phase FIR filter by the Remez exchange.

The arguments are the answers of the firdesign dialogue and are stored as
the dialogue stores them (edges divided by fs in 64 bits, desired values and
weights rounded to 32 bits, a Hilbert magnitude negated), so the taps and
deviations are bit for bit those of the program's listing and coefficient
file for the same answers.

Parameters
----------
numtaps : int
    Filter length in taps, 3 to 400.
bands : sequence of float, length 2 * nbands
    Band edges in the units of fs: the lower and upper edge of each band in
    turn, each within 0 to fs/2. 1 to 10 bands. Their order is not checked;
    an order the engine cannot use gives a DesignError.
desired : sequence of float, length nbands
    Per band: the desired gain ("bandpass"), the slope in gain per unit of
    fs ("differentiator", gain = slope * f), or the magnitude of the desired
    value ("hilbert").
weight : sequence of float, length nbands, optional
    Per band weight; 1 for every band when omitted. A differentiator band is
    weighted with weight / f.
type : {"bandpass", "differentiator", "hilbert"}, optional
    Multiple passband/stopband filter, differentiator or Hilbert
    transformer. Default "bandpass".
grid_density : int, optional
    Grid points per cosine function; 0 or less means 16. Default 16.
    The number of cosine functions (numtaps // 2, one more for an odd
    bandpass length) times grid_density may not exceed 3300.
fs : float, optional
    Sampling frequency, the unit of bands and of the results' frequencies.
    Default 1.0.
maxiter : int, optional
    Iteration limit, 1 to 1000. Default 25, what the program uses.

Returns
-------
Design
    taps, deviation, band_deviations, band_deviations_db,
    extremal_frequencies (units of fs), iterations, iteration_deviations,
    converged and outcome.

Raises
------
DesignError
    A request the dialogue refuses (length, band count, an edge outside
    0 to fs/2, grid capacity, iteration limit) or a design the engine cannot
    carry through; its message is the program's text.
TypeError
    An argument of the wrong kind (a float numtaps, a str where numbers
    belong, complex values).
ValueError
    Wrong shapes (an odd number of edges, one desired value or weight too
    few or too many), NaN or infinite values, an unknown type.

Notes
-----
The engine runs without the GIL, so designs on several threads run in
parallel. It leaves the interpreter's signal handlers and floating-point
state as it found them.

Examples
--------
A lowpass filter of 11 taps, passband 0 to 1000 Hz, stopband 2000 to
4000 Hz at 8000 Hz:

>>> import firdesign
>>> design = firdesign.remez(11, [0, 1000, 2000, 4000], [1, 0], [1, 1], fs=8000)
>>> design.outcome, design.iterations
('converged', 4)
>>> print(f"{design.deviation:.8f}")
0.04516183
>>> design.band_deviations_db.round(4)
array([  0.3837, -26.9046])
>>> design.extremal_frequencies.round(2)
array([   0.  ,  656.25, 1000.  , 2000.  , 2343.75, 3125.  , 4000.  ])
)";

Design remez(py::object numtaps, py::object bands, py::object desired, py::object weight, py::object type,
             py::object gridDensity, py::object fs, py::object maxiter) {
  const std::int32_t length = clampedInt32(numtaps, "numtaps");
  const filterdesign::FilterType filterType = filterTypeNamed(textArgument(type, "type"));
  const std::int32_t density = clampedInt32(gridDensity, "grid_density");
  const double samplingFrequency = realScalar(fs, "fs", true);
  const std::int32_t limit = clampedInt32(maxiter, "maxiter");
  const BandArrays arrays = bandArrays(bands, desired, weight, "weight");
  const filterdesign::DesignRequest request = requestOf(length, filterType, arrays, density, samplingFrequency, limit);
  return designOf(*designWithoutGil(request), filterType);
}

}  // namespace

void addRemez(py::module_& module) {
  module.def("remez", &remez, remezDoc, py::arg("numtaps"), py::arg("bands"), py::arg("desired"),
             py::arg("weight") = py::none(), py::kw_only(), py::arg("type") = "bandpass",
             py::arg("grid_density") = filterdesign::defaultGridDensity, py::arg("fs") = 1.0,
             py::arg("maxiter") = filterdesign::defaultIterationLimit);
}

}  // namespace firdesign_python
