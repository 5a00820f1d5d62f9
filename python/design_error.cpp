/*
 * Creates the module's two exception types and its warning type, and raises them with the
 * attributes that handlers read. addDesignError has to run at import, before any of the raising
 * functions, because they use the static type pointers it sets. Each raising function builds an
 * instance with newError, overwrites the attributes it has values for and ends in raise, which
 * throws, so control does not come back to the caller. warnForcedZero is the exception: it returns
 * normally unless the warning has been turned into an error.
 */
#include "python/design_error.h"

#include <pybind11/numpy.h>

namespace firdesign_python {

namespace {

// Set once, when the module is imported; the module keeps a reference too.
PyObject* designErrorType = nullptr;
PyObject* convergenceErrorType = nullptr;
PyObject* forcedZeroWarningType = nullptr;

const char* const designErrorDoc = R"(Raised when a design cannot be made, or no length meets a requirement.

A subclass of ValueError. Arguments the module refuses before designing
(wrong ranges, edges out of order, weights not above 0, ...) raise a plain
ValueError instead, naming the argument and its value.

On the exact path ``str(error)`` is the text the program shows for the
same answers, without its leading " ERROR -- ", for example
"THE BANDS GIVE TOO FEW GRID POINTS FOR THIS FILTER LENGTH".

Attributes
----------
outcome : str
    How the request failed: "invalid_request" (refused by the engine
    before any computation), "too_few_grid_points",
    "grid_spacing_below_precision", "symmetry_factor_zero",
    "zero_weight", "broke_down_in_rounding" (an arithmetic fault inside a
    design or a pulse generator), "forced_zero" (the extended path: a band
    wants gain where the length's symmetry forces zero), "out_of_memory",
    "no_length" (minimum_length found no length that meets the
    requirement), or for a ConvergenceError "iteration_limit",
    "deviation_stalled" or "gap_above_tolerance".
iteration_deviations : numpy.ndarray of float64
    The signed deviation of each exchange iteration run before the design
    broke down; empty when the request was refused before any iteration.
best_deviations : numpy.ndarray of float64 or None
    For "no_length": the measured band deviations of the design that came
    closest to the requirement, at ``best_numtaps`` taps.

Examples
--------
>>> import firdesign
>>> try:
...     firdesign.remez(21, [0, 0.25, 0.25, 0.5], [1, 0], exact=True)
... except firdesign.DesignError as error:
...     print(error.outcome)
broke_down_in_rounding
)";

const char* const convergenceErrorDoc = R"(Raised when a design did not converge.

A subclass of DesignError. The exchange stopped at its iteration limit,
its deviation stalled (exact path), or the certificate's gap stayed above
the tolerance (extended path). The design is kept as ``error.design``;
``remez(..., strict=False)`` returns it instead, with ``converged`` False.

Attributes
----------
design : Design
    The design as the exchange left it.
outcome : str
    "iteration_limit", "deviation_stalled" or "gap_above_tolerance".

Examples
--------
>>> import firdesign
>>> try:
...     firdesign.remez(61, [0, 0.2, 0.22, 0.5], [1, 0], maxiter=1)
... except firdesign.ConvergenceError as error:
...     print(error.outcome, error.design.converged)
iteration_limit False
)";

const char* const forcedZeroWarningDoc = R"(Warned when an exact-path design asks for gain its symmetry forbids.

An even-length bandpass filter has zero gain at fs/2; a differentiator or
Hilbert transformer zero gain at 0, and at fs/2 too when its length is
odd. The exact path designs such a request as the program does, and the
band cannot reach its desired gain there; the warning names the band and
the remedy. (The extended path refuses the request with DesignError.)

Attributes
----------
args : tuple
    The message.

Examples
--------
>>> import warnings, firdesign
>>> with warnings.catch_warnings(record=True) as caught:
...     warnings.simplefilter("always")
...     design = firdesign.remez(32, [0, 0.3, 0.35, 0.5], [0, 1], exact=True)
>>> caught[0].category.__name__
'ForcedZeroWarning'
)";

// Removes the prefix only at the very start of the message, then any leading spaces, so " ERROR --
// ZERO WEIGHT" becomes "ZERO WEIGHT". A message that is empty or all spaces gives an empty string;
// it is tested for because substr would throw on npos.
std::string shownText(const std::string& message) {
  std::string text = message;
  const std::string prefix = " ERROR -- ";
  if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// Gives each error the full set of attributes with neutral values, so that a handler can read
// best_deviations or iteration_deviations whatever the failure was. The raising functions replace
// only those that apply.
py::object newError(PyObject* type, const std::string& message, const std::string& outcome) {
  py::object error = py::reinterpret_borrow<py::object>(type)(shownText(message));
  error.attr("outcome") = outcome;
  error.attr("iteration_deviations") = py::array_t<double>(0);
  error.attr("best_deviations") = py::none();
  error.attr("best_numtaps") = py::none();
  return error;
}

// Sets Python's error indicator and throws error_already_set, which picks that indicator up and
// lets pybind11 restore it when the exception reaches Python. The instance keeps the attributes
// set on it beforehand.
[[noreturn]] void raise(PyObject* type, py::object error) {
  PyErr_SetObject(type, error.ptr());
  throw py::error_already_set();
}

}  // namespace

// DesignError is created first because it is the base class of ConvergenceError. add_object takes
// a reference of its own, so each static pointer keeps the one from its creation and stays valid
// if the module attribute is removed.
void addDesignError(py::module_& module) {
  designErrorType = PyErr_NewExceptionWithDoc("firdesign.DesignError", designErrorDoc, PyExc_ValueError, nullptr);
  if (designErrorType == nullptr) throw py::error_already_set();
  module.add_object("DesignError", py::handle(designErrorType));
  convergenceErrorType =
      PyErr_NewExceptionWithDoc("firdesign.ConvergenceError", convergenceErrorDoc, designErrorType, nullptr);
  if (convergenceErrorType == nullptr) throw py::error_already_set();
  module.add_object("ConvergenceError", py::handle(convergenceErrorType));
  forcedZeroWarningType =
      PyErr_NewExceptionWithDoc("firdesign.ForcedZeroWarning", forcedZeroWarningDoc, PyExc_UserWarning, nullptr);
  if (forcedZeroWarningType == nullptr) throw py::error_already_set();
  module.add_object("ForcedZeroWarning", py::handle(forcedZeroWarningType));
}

// The deviations are copied into the error, so the caller's buffer need not outlive the call. With
// an iterationCount of 0 the pointer is not read and the array is empty.
void raiseDesignError(const std::string& message, const std::string& outcome, const double* iterationDeviations,
                      int iterationCount) {
  py::object error = newError(designErrorType, message, outcome);
  py::array_t<double> deviations(iterationCount);
  for (int i = 0; i < iterationCount; ++i) deviations.mutable_data()[i] = iterationDeviations[i];
  error.attr("iteration_deviations") = deviations;
  raise(designErrorType, error);
}

void raiseNoLength(const std::string& message, const std::vector<double>& bestDeviations, int bestLength) {
  py::object error = newError(designErrorType, message, "no_length");
  // A bestLength of 0 or less means there was no candidate to report, and both attributes stay
  // None.
  if (bestLength > 0) {
    py::array_t<double> best(static_cast<py::ssize_t>(bestDeviations.size()));
    for (std::size_t b = 0; b < bestDeviations.size(); ++b) best.mutable_data()[b] = bestDeviations[b];
    error.attr("best_deviations") = best;
    error.attr("best_numtaps") = bestLength;
  }
  raise(designErrorType, error);
}

// design is the finished Python object and not the C++ struct. Its iteration_deviations are read
// through the attribute, so the error and the design refer to the same array.
void raiseConvergenceError(const std::string& message, py::object design, const std::string& outcome) {
  py::object error = newError(convergenceErrorType, message, outcome);
  error.attr("iteration_deviations") = design.attr("iteration_deviations");
  error.attr("design") = design;
  raise(convergenceErrorType, error);
}

void warnForcedZero(const std::string& message) {
  // A nonzero result means that the warning became an exception, for example under an "error"
  // filter. Python's error indicator is then set and has to be passed on by throwing.
  if (PyErr_WarnEx(forcedZeroWarningType, message.c_str(), 1) != 0) throw py::error_already_set();
}

}  // namespace firdesign_python
