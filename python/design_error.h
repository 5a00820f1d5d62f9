#pragma once
// The module's exceptions and warning: DesignError (a ValueError carrying
// the engine's text and a short outcome name), ConvergenceError (a
// DesignError carrying the design that did not converge) and
// ForcedZeroWarning.
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace firdesign_python {

namespace py = pybind11;

void addDesignError(py::module_& module);

// Raises DesignError(message) with its `outcome` attribute set and the
// signed deviations of the iterations run before the design broke down
// (none when it was refused). The message loses a leading " ERROR -- " and
// leading blanks, as the module shows it.
[[noreturn]] void raiseDesignError(const std::string& message, const std::string& outcome,
                                   const double* iterationDeviations = nullptr, int iterationCount = 0);

// Raises DesignError(message) with outcome "no_length", and the best
// deviations reached (measured) at best_numtaps (None when none was
// designed).
[[noreturn]] void raiseNoLength(const std::string& message, const std::vector<double>& bestDeviations, int bestLength);

// Raises ConvergenceError(message) carrying `design` (a firdesign.Design).
[[noreturn]] void raiseConvergenceError(const std::string& message, py::object design, const std::string& outcome);

// Issues ForcedZeroWarning(message); throws when the warning filter turns
// it into an error.
void warnForcedZero(const std::string& message);

}  // namespace firdesign_python
