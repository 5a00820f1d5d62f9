#pragma once
// firdesign.remez: one exact design from the dialogue's answers.
#include <pybind11/pybind11.h>

namespace firdesign_python {

void addRemez(pybind11::module_& module);

}  // namespace firdesign_python
