#pragma once
// firdesign.Design: what one design call leaves, as NumPy arrays, and the
// ways it behaves like its taps (array protocol, length, indexing,
// iteration, pickling, its frequency response).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "library/extended_design.h"
#include "library/filter_design.h"

namespace firdesign_python {

namespace py = pybind11;

struct Design {
  py::array_t<double> taps;
  double deviation = 0.0;
  py::array_t<double> bandDeviations;
  py::array_t<double> bandDeviationsDb;
  py::array_t<double> measuredBandDeviations;
  // Exact path: the bands the measured deviations are taken over, until the
  // attribute is first read (the dense evaluation costs more than the
  // design of a short filter); empty once they are measured.
  std::vector<filterdesign::Band> measureBands;
  filterdesign::FilterType measureType = filterdesign::FilterType::Multiband;
  py::array_t<double> extremalFrequencies;
  int iterations = 0;
  py::array_t<double> iterationDeviations;
  bool converged = false;
  std::string outcome;
  py::object certificate = py::none();      // Certificate(lower, upper, gap), or None on the exact path
  py::tuple transitionPeaks = py::tuple();  // TransitionPeak per gap between bands
  double fs = 1.0;
  std::string type = "bandpass";
  bool exact = false;
  int gridDensity = 16;
  // What plot draws the response against: per band its edges, the desired
  // gain at each edge and the deviation allowed at each edge (see
  // bandTable), or None for a design unpickled from a state without it.
  py::object bandTable = py::none();
};

void addDesignClass(py::module_& module);

// The name of a filter type as the module spells it.
std::string typeName(filterdesign::FilterType type);

// The Design of an exact-path call (any status that leaves taps), with its
// measured deviations, or, when `measured` is empty, with the bands (in the
// units of fs) they are measured over when first read. Needs the GIL.
Design exactDesignOf(const filterdesign::DesignResult& result, filterdesign::FilterType type, double fs,
                     const filterdesign::DesignRequest& request, const std::vector<double>& measured,
                     std::vector<filterdesign::Band> bands = {});

// The measured band deviations, taken from the taps on first use. Needs
// the GIL.
const py::array_t<double>& measuredDeviationsOf(Design& design);

// The Design of an extended-path call that left taps. Needs the GIL.
Design extendedDesignOf(const filterdesign::Design& result, filterdesign::FilterType type, double fs);

// True for the statuses that leave taps.
bool leavesDesign(filterdesign::DesignStatus status);

// The design as it goes to the caller: returned when it converged (or when
// not strict), else ConvergenceError with a message saying what to try.
py::object deliver(Design design, bool strict, const std::string& engineMessage, int iterationLimit);

// The frequencies a response is evaluated at: worN points from 0 up to
// (not including) fs/2, or the frequencies of an array.
py::array_t<double> responseFrequencies(py::handle worN, double fs);
// The complex response of taps at those frequencies (library evaluation).
py::array_t<std::complex<double>> responseAt(const py::array_t<double>& taps, const py::array_t<double>& frequencies,
                                             double fs);

}  // namespace firdesign_python
