#pragma once
// firdesign.Design: what one design call leaves, as NumPy arrays.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

#include "library/filter_design.h"

namespace firdesign_python {

namespace py = pybind11;

struct Design {
  py::array_t<double> taps;
  double deviation = 0.0;
  py::array_t<double> bandDeviations;
  py::array_t<double> bandDeviationsDb;
  py::array_t<double> extremalFrequencies;
  int iterations = 0;
  py::array_t<double> iterationDeviations;
  bool converged = false;
  std::string outcome;
};

void addDesignClass(py::module_& module);

// True for the statuses that leave taps.
bool leavesDesign(filterdesign::DesignStatus status);

// The Design of a finished call, or DesignError for a status without one.
// Needs the GIL.
Design designOf(const filterdesign::DesignResult& result, filterdesign::FilterType type);

}  // namespace firdesign_python
