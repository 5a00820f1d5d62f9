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

// A bool argument (True, False or a NumPy bool; not 0 or 1).
bool boolArgument(py::handle value, const std::string& name);

// numtaps within the path's range: 3 to 400 exact, 3 to 65,535 extended;
// ValueError naming the range, the path and whether it is too small or
// too large.
std::int32_t numtapsArgument(py::handle value, bool exact);

// grid_density, at least 4 (and at most 1,000,000).
std::int32_t gridDensityArgument(py::handle value);

// maxiter: None for the path's default (25 exact, 100 extended), else 1 to
// 1000 exact, 1 to 100,000 extended.
std::int32_t maxiterArgument(py::handle value, bool exact);

}  // namespace firdesign_python
