/*
 * Checks the arguments of the Python function remez, designs the filter on one of two paths and
 * hands back a design object or raises. remez does the checks that both paths share and collects
 * the bands once; exactRemez and extendedRemez then translate them into the request type of their
 * own engine. Each path runs its engine with the GIL released and goes back to Python objects only
 * when it is held again. A result without a usable design raises there; otherwise the band table
 * is added and deliver gets the design together with the strict flag.
 */
#include "python/remez_binding.h"

#include <memory>
#include <utility>
#include <vector>

#include "library/frequency_response.h"
#include "python/arguments.h"
#include "python/band_arguments.h"
#include "python/design.h"
#include "python/design_bands.h"
#include "python/design_error.h"
#include "python/shared_pool.h"

namespace firdesign_python {

namespace {

// The signature line spells out grid_density=16 and gap_tolerance=1e-06 by hand, while addRemez
// takes both defaults from library constants. A change to those constants has to be repeated here.
const char* const remezDoc =
    R"(remez(numtaps, bands, desired, weight=None, *, type='bandpass', fs=1.0, grid_density=16, maxiter=None, exact=False, strict=True, threads=None, gap_tolerance=1e-06)
--

Design an optimal linear-phase FIR filter by the Remez exchange.

Two paths design the filter. The extended path (the default) computes in
extended precision throughout, takes 3 to 65,535 taps and up to 100
bands, desired responses that are constant, linear along a band or any
function of frequency, and returns 64-bit taps with a certificate of how
close they are to the best filter of their length. The exact path
(``exact=True``) reproduces the firdesign program bit for bit: 3 to 400
taps, up to 10 bands, the answers stored as its dialogue stores them
(edges divided by fs in 64 bits, desired values and weights rounded to 32
bits), 32-bit taps.

Parameters
----------
numtaps : int
    Filter length in taps: 3 to 65,535 (exact path: 3 to 400). Its
    parity picks the symmetry.
bands : sequence of float, length 2 * nbands
    Band edges in the units of fs: the lower and upper edge of each band in
    turn, ascending, each within 0 to fs/2, each lower edge below its upper
    edge. Neighbouring bands may share an edge but not overlap.
desired : sequence, length nbands
    Per band: a number (the gain; for "differentiator" the slope in gain
    per unit of fs, gain = slope * f; for "hilbert" the magnitude), a pair
    ``(gain at the lower edge, gain at the upper edge)`` with the gain
    linear in between, or a callable ``f -> gain`` (f in the units of fs).
    Pairs and callables are for the extended path only.
weight : sequence, length nbands, optional
    Per band: a number above 0, or a callable ``f -> weight`` returning
    values above 0 (extended path only). 1 for every band when omitted. A
    differentiator's constant band is weighted with weight / f.
type : {"bandpass", "differentiator", "hilbert"}, optional
    Multiple passband/stopband filter, differentiator or Hilbert
    transformer. Default "bandpass".
fs : float, optional
    Sampling frequency, finite and above 0: the unit of bands and of every
    frequency in the result. Default 1.0.
grid_density : int, optional
    Grid points per cosine of the filter, at least 4. Default 16. On the
    exact path the number of cosines times grid_density may not exceed
    3300.
maxiter : int, optional
    Iteration limit. Default 100 on the extended path (up to 100,000) and
    25 on the exact path (up to 1000), what the program uses.
exact : bool, optional
    Design as the program does (see above). Default False.
strict : bool, optional
    Raise ConvergenceError for a design that did not converge (default);
    False returns it, with ``converged`` False.
threads : int, optional
    Threads for this call's sweeps, 1 to 256, the calling thread among
    them; 1 runs it on the calling thread alone. By default every call
    shares the module's pool of FIRDESIGN_THREADS threads (one per CPU when
    the variable is not set), so designs from many Python threads never
    oversubscribe the machine. The bits are the same at any count.
gap_tolerance : float, optional
    Extended path: the certificate gap below which a design counts as
    converged. Default 1e-6.

Returns
-------
Design
    Behaves like its taps (``numpy.asarray(design)``, ``len``, indexing);
    also deviations as reported and as measured, the certificate, the
    transition peaks, the response.

Raises
------
ValueError
    An argument out of range or out of order, named with its value and
    index (edges in the units of fs), before anything is designed.
TypeError
    An argument of the wrong kind; the message names the kind expected.
DesignError
    A design that cannot be made (extended path: for example a band that
    wants gain where the length's symmetry forces zero); on the exact
    path the program's text.
ConvergenceError
    A design that did not converge (strict=True); it carries the design.

Warns
-----
ForcedZeroWarning
    Exact path: a band wants gain where the length's symmetry forces zero.

Notes
-----
The design runs without the GIL, so designs on several threads run in
parallel; callables are called on the calling thread with the GIL held,
once per grid point, before the exchange begins. The call leaves the
interpreter's signal handlers and floating-point state as it found them.

Examples
--------
A lowpass filter of 11 taps, passband 0 to 1000 Hz, stopband 2000 to
4000 Hz at 8000 Hz, as the program designs it:

>>> import firdesign
>>> design = firdesign.remez(11, [0, 1000, 2000, 4000], [1, 0], [1, 1], fs=8000, exact=True)
>>> design.outcome, design.iterations
('converged', 4)
>>> print(f"{design.deviation:.8f}")
0.04516183
>>> design.band_deviations_db.round(4)
array([  0.3837, -26.9046])
>>> design.extremal_frequencies.round(2)
array([   0.  ,  656.25, 1000.  , 2000.  , 2343.75, 3125.  , 4000.  ])

The same filter on the extended path, with its certificate:

>>> design = firdesign.remez(11, [0, 1000, 2000, 4000], [1, 0], fs=8000)
>>> bool(design.certificate.gap < 1e-6)
True
)";

// The exact path's forced zeros, as a warning naming the band and the remedy.
void warnForcedZeros(std::int32_t numtaps, filterdesign::FilterType type, const BandArguments& arguments) {
  const bool odd = numtaps % 2 == 1;
  // Compared with the band edges by exact equality, in the caller's units: at fs = 8000 an edge of
  // 4000 counts as fs/2, one of 3999.9 does not.
  const double nyquist = arguments.fs / 2.0;
  for (std::size_t b = 0; b < arguments.desired.size(); ++b) {
    const double lower = arguments.edges[2 * b], upper = arguments.edges[2 * b + 1];
    // The lower value stands for the whole band, because the exact path takes one constant per
    // band.
    const double value = arguments.desired[b].lower;
    // A band that wants zero loses nothing at a forced zero.
    if (value == 0.0) continue;
    std::string point, remedy;
    // At fs/2 the taps are summed with alternating signs. In a symmetric filter of even length the
    // two taps of each mirrored pair get opposite signs and cancel, so 10 taps cannot pass a band
    // that ends at fs/2.
    if (type == filterdesign::FilterType::Multiband && !odd && upper == nyquist) {
      point = "fs/2 = " + edgeText(nyquist) + ", where an even length forces zero gain";
      remedy = "use an odd numtaps";
    } else if (type == filterdesign::FilterType::Hilbert && lower == 0.0) {
      // Holds for either parity, since antisymmetric taps sum to zero. A Hilbert band from 0 to
      // fs/2 at odd length gets this warning only, as the chain stops at its first match. A
      // differentiator needs no such case: slope times 0 already asks for zero gain.
      point = "0, where a Hilbert transformer's gain is always zero";
      remedy = "start the band above 0";
    } else if (type != filterdesign::FilterType::Multiband && odd && upper == nyquist) {
      point = "fs/2 = " + edgeText(nyquist) + ", where an odd-length " +
              (type == filterdesign::FilterType::Hilbert ? "Hilbert transformer" : "differentiator") + " has zero gain";
      remedy = "use an even numtaps or end the band below fs/2";
    } else {
      continue;
    }
    // For a differentiator the value is a slope, so the gain wanted is the slope times the upper
    // edge, the only point at which that type gets here: slope 2 with an edge of 0.5 reports gain
    // 1.
    warnForcedZero("band " + std::to_string(b) + " (" + edgeText(lower) + " to " + edgeText(upper) + ") wants gain " +
                   edgeText(type == filterdesign::FilterType::Differentiator ? value * upper : value) + " at " + point +
                   "; " + remedy);
  }
}

// Runs the exact path: builds the request, warns of forced zeros, designs, then wraps the result.
// The warning comes after exactRequest, so a request refused there raises without a warning first.
py::object exactRemez(std::int32_t numtaps, filterdesign::FilterType type, const BandArguments& arguments,
                      std::int32_t density, std::int32_t limit, bool strict, py::handle threads) {
  // Serves only to carry the pool and thread count out of applyThreads, which writes to this type;
  // the other options in it are not used on this path.
  filterdesign::DesignOptions threading;
  applyThreads(threads, threading);
  const filterdesign::DesignRequest request = exactRequest(numtaps, type, arguments, density, limit);
  warnForcedZeros(numtaps, type, arguments);
  auto result = std::make_unique<filterdesign::DesignResult>();
  // The measured deviations come from these bands when first read.
  std::vector<filterdesign::Band> bands(arguments.desired.size());
  // Edges lie flat, two per band: with edges 0, 1000, 2000, 4000, band 1 takes entries 2 and 3,
  // which are 2000 and 4000.
  for (std::size_t b = 0; b < bands.size(); ++b) {
    bands[b] =
        filterdesign::Band::constant(arguments.edges[2 * b], arguments.edges[2 * b + 1], arguments.desired[b].lower);
  }
  {
    py::gil_scoped_release release;
#if FIRDESIGN_SHARED_POOL
    // Either the shared pool with a thread count of 0 (threads=None), or no pool and the caller's
    // own count.
    filterdesign::ExecutionOptions execution;
    execution.pool = threading.pool;
    execution.threads = threading.threads;
    *result = filterdesign::designFilter(request, execution);
#else
    // The library's own threads, FIRDESIGN_THREADS of them, until designs
    // can share the module's pool.
    (void)threading;
    *result = filterdesign::designFilter(request);
#endif
  }
  // A design that did not converge but can still be used passes this test; deliver is given strict
  // to deal with it. The raise must not return, since the code below wraps the result.
  if (!leavesDesign(result->status)) {
    raiseDesignError(result->message, filterdesign::to_string(result->status), result->iterationDeviations,
                     result->iterationCount);
  }
  // bands is moved into the design, because it is read after this call has ended; do not use it
  // below this line.
  Design design = exactDesignOf(*result, type, arguments.fs, request, {}, std::move(bands));
  design.bandTable = bandTable(arguments, type, design, designWeights(arguments, false));
  return deliver(std::move(design), strict, "", limit);
}

py::object extendedRemez(std::int32_t numtaps, filterdesign::FilterType type, const BandArguments& arguments,
                         std::int32_t density, std::int32_t limit, bool strict, py::handle threads,
                         double gapTolerance) {
  // Has to stay alive until the failed() test after the design, as the bands built from Python
  // callables report through it.
  BandCallbacks callbacks;
  filterdesign::FilterSpec filterSpec;
  filterSpec.numtaps = numtaps;
  filterSpec.type = type;
  filterSpec.fs = arguments.fs;
  filterSpec.bands = extendedBands(arguments, callbacks, true);
  filterdesign::DesignOptions options;
  options.gridDensity = density;
  options.iterationLimit = limit;
  options.gapTolerance = gapTolerance;
  // Sets only the pool and the thread count, so the density, limit and tolerance stored above stay
  // as they are.
  applyThreads(threads, options);
  auto result = std::make_unique<filterdesign::Design>();
  {
    py::gil_scoped_release release;
    *result = filterdesign::designExtended(filterSpec, options);
  }
  // Comes before the status test, so that an exception from the caller's own function is what the
  // caller sees, not the engine's message about the design it spoiled.
  if (callbacks.failed()) callbacks.raise();
  if (!result->hasTaps() || !leavesDesign(result->status)) {
    raiseDesignError(result->message, filterdesign::to_string(result->status));
  }
  // Copied now because the result is freed below, before deliver needs the text. The design made
  // on the next line must likewise keep nothing that points into the result.
  const std::string message = result->message;
  Design design = extendedDesignOf(*result, type, arguments.fs);
  {
    // Freeing the engine's result can hand the call's working memory back
    // to the system, which takes a while: other threads run meanwhile.
    py::gil_scoped_release release;
    result.reset();
  }
  design.bandTable = bandTable(arguments, type, design, designWeights(arguments, false));
  return deliver(std::move(design), strict, message, limit);
}

py::object remez(py::object numtaps, py::object bands, py::object desired, py::object weight, py::object type,
                 py::object fs, py::object gridDensity, py::object maxiter, py::object exact, py::object strict,
                 py::object threads, py::object gapTolerance) {
  // The path is settled first because the ranges of numtaps and maxiter depend on it: 401 taps are
  // too many for the exact path but fine for the extended one.
  const bool exactPath = boolArgument(exact, "exact");
  const bool strictCall = boolArgument(strict, "strict");
  const std::int32_t length = numtapsArgument(numtaps, exactPath);
  const filterdesign::FilterType filterType = filterTypeNamed(type);
  // Checked without the filter length, so the exact path's limit on cosines times density cannot
  // be tested here: 400 taps have 200 cosines, and 200 * 16 = 3200 fits within 3300 while 200 * 17
  // = 3400 does not.
  const std::int32_t density = gridDensityArgument(gridDensity);
  const std::int32_t limit = maxiterArgument(maxiter, exactPath);
  // Called only for its exception; the count is dropped and applyThreads reads it again later.
  // This way threads=0 or threads=300 is refused before the bands are looked at.
  threadsArgument(threads);
  const double tolerance = realScalar(gapTolerance, "gap_tolerance", true);
  // Written as a negated comparison so that NaN is refused too. The check applies on both paths,
  // though only the extended one uses the value.
  if (!(tolerance > 0.0)) throw py::value_error("gap_tolerance must be greater than 0, not " + edgeText(tolerance));
  BandRules rules;
  rules.exact = exactPath;
  const BandArguments arguments = bandArguments(bands, desired, weight, py::none(), fs, rules);
  if (exactPath) return exactRemez(length, filterType, arguments, density, limit, strictCall, threads);
  return extendedRemez(length, filterType, arguments, density, limit, strictCall, threads, tolerance);
}

}  // namespace

// Everything after kw_only must be passed by name. maxiter defaults to None because its real
// default depends on the path, and threads to None because that selects the shared pool. Defaults
// reach remez as Python objects and go through the same checks as passed values.
void addRemez(py::module_& module) {
  module.def("remez", &remez, remezDoc, py::arg("numtaps"), py::arg("bands"), py::arg("desired"),
             py::arg("weight") = py::none(), py::kw_only(), py::arg("type") = "bandpass", py::arg("fs") = 1.0,
             py::arg("grid_density") = filterdesign::defaultGridDensity, py::arg("maxiter") = py::none(),
             py::arg("exact") = false, py::arg("strict") = true, py::arg("threads") = py::none(),
             py::arg("gap_tolerance") = filterdesign::defaultGapTolerance);
}

}  // namespace firdesign_python
