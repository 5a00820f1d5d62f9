#pragma once
// firdesign.estimate_length and firdesign.minimum_length.
#include <pybind11/pybind11.h>

namespace firdesign_python {

void addLengthCalls(pybind11::module_& module);

}  // namespace firdesign_python
