#pragma once
// Python arguments into request values, the way NumPy callers expect them
// checked: TypeError for a wrong kind of object, ValueError for a wrong
// shape or a value no request can hold. Every function here needs the GIL.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <vector>

namespace firdesign_python {

namespace py = pybind11;

// An integer (int, NumPy integer, anything with __index__; bool and float
// refused), clamped into the 32-bit range: a clamped value is still out of
// the library's range, so the library refuses it with the program's text.
std::int32_t clampedInt32(py::handle value, const std::string& name);

// A real number (int, float, NumPy scalar, anything with __float__). NaN and
// the infinities are refused with ValueError when finite is true.
double realScalar(py::handle value, const std::string& name, bool finite);

// A one-dimensional sequence or array of finite real numbers, any length.
std::vector<double> realVector(py::handle value, const std::string& name);

// A str argument.
std::string textArgument(py::handle value, const std::string& name);

}  // namespace firdesign_python
