#include "python/design.h"

#include <limits>

#include "python/design_error.h"

namespace firdesign_python {

using filterdesign::DesignResult;
using filterdesign::DesignStatus;

namespace {

template <typename T>
py::array_t<double> widened(const T* values, std::int32_t count) {
  py::array_t<double> array(count < 0 ? 0 : count);
  double* out = array.mutable_data();
  for (std::int32_t i = 0; i < count; ++i) out[i] = static_cast<double>(values[i]);
  return array;
}

const char* const designDoc = R"(The result of one design: taps, deviations and how the exchange ended.

Attributes
----------
taps : numpy.ndarray of float64, shape (numtaps,)
    All taps of the impulse response, the 32-bit values of the coefficient
    file held exactly in float64.
deviation : float
    Final weighted deviation of the exchange, >= 0.
band_deviations : numpy.ndarray of float64, shape (nbands,)
    Each band's deviation, ``deviation / weight`` rounded to 32 bits, as
    the listing's band table shows it. Where the listing would meet a math
    error (a band of weight 0 the design never visited) it is inf or NaN.
band_deviations_db : numpy.ndarray of float64, shape (nbands,)
    ``20 log10(band_deviation + desired)`` in dB for bandpass filters, as
    the band table shows it (-inf or NaN where the sum is 0 or below); NaN
    for differentiators and Hilbert transformers, whose band table has no
    dB row.
extremal_frequencies : numpy.ndarray of float64
    The extremal frequencies of the final error curve, in the units of fs.
iterations : int
    Number of exchange iterations counted.
iteration_deviations : numpy.ndarray of float64, shape (iterations,)
    The signed deviation of every iteration, as each console line shows it.
converged : bool
    True when no extremal point moved; False when the iteration limit or a
    deviation that stopped growing ended the exchange.
outcome : str
    "converged", "iteration_limit" or "deviation_stalled" (the program's
    failure-to-converge notice: the design may still be correct).

Examples
--------
>>> import firdesign
>>> design = firdesign.remez(11, [0, 1000, 2000, 4000], [1, 0], fs=8000)
>>> design.outcome, design.converged, len(design.taps)
('converged', True, 11)
)";

}  // namespace

bool leavesDesign(DesignStatus status) {
  return status == DesignStatus::Converged || status == DesignStatus::IterationLimit ||
         status == DesignStatus::DeviationStalled;
}

Design designOf(const DesignResult& result, filterdesign::FilterType type) {
  if (!leavesDesign(result.status)) {
    raiseDesignError(result.message, filterdesign::to_string(result.status), result.iterationDeviations,
                     result.iterationCount);
  }
  Design design;
  design.taps = widened(result.taps, result.tapCount);
  design.deviation = result.deviation;
  design.bandDeviations = widened(result.bandDeviation, result.bandCount);
  design.bandDeviationsDb = widened(result.bandDeviationDb, result.bandCount);
  if (type != filterdesign::FilterType::Multiband) {
    double* db = design.bandDeviationsDb.mutable_data();
    for (std::int32_t b = 0; b < result.bandCount; ++b) db[b] = std::numeric_limits<double>::quiet_NaN();
  }
  design.extremalFrequencies = widened(result.extremalFrequencies, result.extremalCount);
  design.iterations = result.iterationCount;
  design.iterationDeviations = widened(result.iterationDeviations, result.iterationCount);
  design.converged = result.status == DesignStatus::Converged;
  design.outcome = filterdesign::to_string(result.status);
  return design;
}

void addDesignClass(py::module_& module) {
  py::class_<Design>(module, "Design", designDoc)
      .def_readonly("taps", &Design::taps)
      .def_readonly("deviation", &Design::deviation)
      .def_readonly("band_deviations", &Design::bandDeviations)
      .def_readonly("band_deviations_db", &Design::bandDeviationsDb)
      .def_readonly("extremal_frequencies", &Design::extremalFrequencies)
      .def_readonly("iterations", &Design::iterations)
      .def_readonly("iteration_deviations", &Design::iterationDeviations)
      .def_readonly("converged", &Design::converged)
      .def_readonly("outcome", &Design::outcome)
      .def("__repr__", [](const Design& design) {
        return "Design(numtaps=" + std::to_string(design.taps.size()) +
               ", deviation=" + std::string(py::str(py::float_(design.deviation))) +
               ", iterations=" + std::to_string(design.iterations) + ", outcome='" + design.outcome + "')";
      });
}

}  // namespace firdesign_python
