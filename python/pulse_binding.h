#pragma once
// firdesign.srrc and firdesign.rc: the pulse generators' taps.
#include <pybind11/pybind11.h>

namespace firdesign_python {

void addPulses(pybind11::module_& module);

}  // namespace firdesign_python
