#pragma once
// firdesign.DesignError: a ValueError that carries the program's text and a
// short name for how the request failed.
#include <pybind11/pybind11.h>

#include <string>

namespace firdesign_python {

namespace py = pybind11;

void addDesignError(py::module_& module);

// Raises DesignError(message) with its `outcome` attribute set and the
// signed deviations of the iterations run before the design broke down
// (none when it was refused). The message loses a leading " ERROR -- " and
// leading blanks, as the module shows it.
[[noreturn]] void raiseDesignError(const std::string& message, const std::string& outcome,
                                   const double* iterationDeviations = nullptr, int iterationCount = 0);

}  // namespace firdesign_python
