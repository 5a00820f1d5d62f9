#include "python/design_error.h"

#include <pybind11/numpy.h>

namespace firdesign_python {

namespace {

// Set once, when the module is imported; the module keeps a reference too.
PyObject* designErrorType = nullptr;

const char* const designErrorDoc = R"(Raised when a request is refused or its design cannot be carried through.

A subclass of ValueError. ``str(error)`` is the text the program shows for
the same answers, without its leading " ERROR -- ", for example
"THE BANDS GIVE TOO FEW GRID POINTS FOR THIS FILTER LENGTH".

Attributes
----------
outcome : str
    How the request failed: "invalid_request" (refused before any
    computation, as the dialogue refuses it), "too_few_grid_points",
    "grid_spacing_below_precision", "symmetry_factor_zero", "zero_weight",
    "broke_down_in_rounding" (an arithmetic fault inside a design or a
    pulse generator), or "no_length" (minimum_length found no length up
    to 400).
iteration_deviations : numpy.ndarray of float64
    The signed deviation of each exchange iteration run before the design
    broke down, as the program's console lines show them; empty when the
    request was refused before any iteration.

Examples
--------
>>> import firdesign
>>> try:
...     firdesign.remez(500, [0, 0.1, 0.2, 0.5], [1, 0])
... except firdesign.DesignError as error:
...     print(error.outcome, "|", error)
invalid_request | FILTER LENGTH TOO LARGE. MUST BE LESS THAN 400
)";

std::string shownText(const std::string& message) {
  std::string text = message;
  const std::string prefix = " ERROR -- ";
  if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

void addDesignError(py::module_& module) {
  designErrorType = PyErr_NewExceptionWithDoc("firdesign.DesignError", designErrorDoc, PyExc_ValueError, nullptr);
  if (designErrorType == nullptr) throw py::error_already_set();
  module.add_object("DesignError", py::handle(designErrorType));
}

void raiseDesignError(const std::string& message, const std::string& outcome, const double* iterationDeviations,
                      int iterationCount) {
  py::object type = py::reinterpret_borrow<py::object>(designErrorType);
  py::object error = type(shownText(message));
  error.attr("outcome") = outcome;
  py::array_t<double> deviations(iterationCount);
  for (int i = 0; i < iterationCount; ++i) deviations.mutable_data()[i] = iterationDeviations[i];
  error.attr("iteration_deviations") = deviations;
  PyErr_SetObject(designErrorType, error.ptr());
  throw py::error_already_set();
}

}  // namespace firdesign_python
