#pragma once
// firdesign.DesignError: a ValueError that carries the program's text and a
// short name for how the request failed.
#include <pybind11/pybind11.h>

#include <string>

namespace firdesign_python {

namespace py = pybind11;

void addDesignError(py::module_& module);

// Raises DesignError(message) with its `outcome` attribute set. The message
// loses a leading " ERROR -- " and leading blanks, as the module shows it.
[[noreturn]] void raiseDesignError(const std::string& message, const std::string& outcome);

}  // namespace firdesign_python
