/*
 * Converts Python objects to C++ numbers, strings and flags, raising TypeError or ValueError with
 * the argument's name in the text. Integers go through __index__ and reals through the C float
 * conversion, and a Python error left by either is cleared or translated before a new one is
 * thrown. Vectors first try a direct read of plain lists and tuples and fall back to NumPy, after
 * which both routes share one finiteness check. The calls use the Python C API throughout, so the
 * GIL must be held.
 */
#include "python/arguments.h"

#include <cmath>
#include <limits>

namespace firdesign_python {

namespace {

std::string typeName(py::handle value) { return py::str(py::type::handle_of(value).attr("__name__")); }

// numpy.asarray(value) as float64, or the exception a NumPy caller expects.
py::object realArray(py::handle value, const std::string& name) {
  const std::string expected = name + " must be a sequence of real numbers";
  // NumPy would turn None into an object scalar and then into NaN, so it is refused before the
  // conversion.
  if (value.is_none()) throw py::type_error(expected + ", not None");
  py::module_ numpy = py::module_::import("numpy");
  py::object array = numpy.attr("asarray")(value);
  const std::string kind = py::str(array.attr("dtype").attr("kind"));
  // Object arrays are let through because integers beyond 64 bits arrive as such; astype then
  // decides. Text is stopped here since astype would parse "1.5" as a number, and complex since it
  // would drop the imaginary part.
  if (kind != "b" && kind != "i" && kind != "u" && kind != "f" && kind != "O") {
    throw py::type_error(expected + ", not an array of dtype " + std::string(py::str(array.attr("dtype"))));
  }
  try {
    return array.attr("astype")(numpy.attr("float64"));
  } catch (py::error_already_set& error) {
    if (error.matches(PyExc_OverflowError)) throw py::value_error(name + " holds a number too large for a float");
    if (error.matches(PyExc_TypeError) || error.matches(PyExc_ValueError)) throw py::type_error(expected);
    throw;
  }
}

}  // namespace

std::int32_t clampedInt32(py::handle value, const std::string& name) {
  // bool is a subclass of int and would pass PyNumber_Index as 0 or 1, so it is refused by type.
  if (PyBool_Check(value.ptr()) || PyFloat_Check(value.ptr())) {
    throw py::type_error(name + " must be an integer, not " + typeName(value));
  }
  PyObject* index = PyNumber_Index(value.ptr());
  if (index == nullptr) {
    PyErr_Clear();
    throw py::type_error(name + " must be an integer, not " + typeName(value));
  }
  // PyNumber_Index returned a new reference; owning it here releases it on every way out.
  py::object owned = py::reinterpret_steal<py::object>(index);
  int overflow = 0;
  const long long wide = PyLong_AsLongLongAndOverflow(owned.ptr(), &overflow);
  // When the value does not fit in 64 bits, wide is -1 and only the sign of overflow tells the
  // direction. So 2**70 gives 2147483647 through overflow, 2**40 gives the same through wide, and
  // -2**70 falls to the next line.
  if (overflow > 0 || wide > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (overflow < 0 || wide < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(wide);
}

double realScalar(py::handle value, const std::string& name, bool finite) {
  if (value.is_none() || PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()) || PyComplex_Check(value.ptr())) {
    throw py::type_error(name + " must be a real number, not " + typeName(value));
  }
  const double real = PyFloat_AsDouble(value.ptr());
  // -1.0 is both a valid result and the error signal, so the pending exception decides. Its kind
  // is read before PyErr_Clear wipes it: 10**400 becomes a ValueError, an object without a float
  // conversion a TypeError.
  if (real == -1.0 && PyErr_Occurred()) {
    const bool overflow = PyErr_ExceptionMatches(PyExc_OverflowError);
    PyErr_Clear();
    if (overflow) throw py::value_error(name + " is too large for a float");
    throw py::type_error(name + " must be a real number, not " + typeName(value));
  }
  if (finite && !std::isfinite(real)) throw py::value_error(name + " must be finite");
  return real;
}

namespace {

// A list or tuple of Python floats and ints within 64 bits, converted as
// NumPy converts it (an int by the C conversion of int64 to float64), with
// no NumPy call: the common case of every design call. False, with `values`
// unspecified, for anything else, which goes through NumPy.
bool plainReals(py::handle value, std::vector<double>& values) {
  PyObject* sequence = value.ptr();
  // Exact types only: a subclass may override iteration, so it takes the NumPy route.
  if (!PyList_CheckExact(sequence) && !PyTuple_CheckExact(sequence)) return false;
  const Py_ssize_t count = PySequence_Fast_GET_SIZE(sequence);
  PyObject** items = PySequence_Fast_ITEMS(sequence);
  values.resize(static_cast<std::size_t>(count));
  for (Py_ssize_t i = 0; i < count; ++i) {
    PyObject* item = items[i];
    if (PyFloat_CheckExact(item)) {
      values[static_cast<std::size_t>(i)] = PyFloat_AS_DOUBLE(item);
    } else if (PyLong_CheckExact(item)) {
      int overflow = 0;
      const long long integer = PyLong_AsLongLongAndOverflow(item, &overflow);
      if (overflow != 0 || (integer == -1 && PyErr_Occurred())) {
        PyErr_Clear();
        return false;
      }
      values[static_cast<std::size_t>(i)] = static_cast<double>(integer);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<double> realVector(py::handle value, const std::string& name) {
  std::vector<double> values;
  if (!plainReals(value, values)) {
    py::object array = realArray(value, name);
    if (array.attr("ndim").cast<int>() != 1) {
      throw py::value_error(name + " must be one-dimensional, not of shape " +
                            std::string(py::str(array.attr("shape"))));
    }
    // A failed fast path may have left values sized and partly filled.
    values.clear();
    for (py::handle item : array) values.push_back(item.cast<double>());
  }
  // Runs after either route, so the index in the message is the caller's: [0, nan] as bands
  // reports bands[1] = nan.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!std::isfinite(values[i])) {
      throw py::value_error(name + "[" + std::to_string(i) + "] = " + std::string(py::repr(py::float_(values[i]))) +
                            " is not finite");
    }
  }
  return values;
}

std::string textArgument(py::handle value, const std::string& name) {
  if (!PyUnicode_Check(value.ptr())) throw py::type_error(name + " must be a str, not " + typeName(value));
  return value.cast<std::string>();
}

bool boolArgument(py::handle value, const std::string& name) {
  // True and False are singletons, so identity is enough, and NumPy is imported only for other
  // objects.
  if (PyBool_Check(value.ptr())) return value.ptr() == Py_True;
  py::module_ numpy = py::module_::import("numpy");
  if (py::isinstance(value, numpy.attr("bool_"))) return value.cast<bool>();
  throw py::type_error(name + " must be a bool, not " + typeName(value));
}

namespace {

// An integer argument as a Python int, in a range; ValueError with the
// path's words otherwise.
std::int32_t rangedInteger(py::handle value, const std::string& name, long long first, long long last,
                           const std::string& where) {
  if (PyBool_Check(value.ptr()) || PyFloat_Check(value.ptr())) {
    throw py::type_error(name + " must be an int, not " + typeName(value));
  }
  PyObject* index = PyNumber_Index(value.ptr());
  if (index == nullptr) {
    PyErr_Clear();
    throw py::type_error(name + " must be an int, not " + typeName(value));
  }
  py::object owned = py::reinterpret_steal<py::object>(index);
  int overflow = 0;
  const long long wide = PyLong_AsLongLongAndOverflow(owned.ptr(), &overflow);
  // wide is compared only without overflow, since it holds -1 otherwise and would look too small
  // for 2**70.
  const bool tooLarge = overflow > 0 || (overflow == 0 && wide > last);
  const bool tooSmall = overflow < 0 || (overflow == 0 && wide < first);
  if (tooLarge || tooSmall) {
    // An upper limit of 1000000 or more is left out of the range text: grid_density 2 reads "must
    // be at least 4; 2 is too small".
    const std::string range =
        last >= 1000000 ? "at least " + std::to_string(first) : std::to_string(first) + " to " + std::to_string(last);
    // Prints the Python int rather than wide, so a number beyond 64 bits appears in full.
    throw py::value_error(name + " must be " + range + where + "; " + std::string(py::str(owned)) + " is too " +
                          (tooLarge ? "large" : "small"));
  }
  return static_cast<std::int32_t>(wide);
}

}  // namespace

std::int32_t numtapsArgument(py::handle value, bool exact) {
  return rangedInteger(value, "numtaps", 3, exact ? 400 : 65535,
                       exact ? " on the exact path" : " on the extended path");
}

std::int32_t gridDensityArgument(py::handle value) { return rangedInteger(value, "grid_density", 4, 1000000, ""); }

std::int32_t maxiterArgument(py::handle value, bool exact) {
  // The default is returned directly, without the range check.
  if (value.is_none()) return exact ? 25 : 100;
  return rangedInteger(value, "maxiter", 1, exact ? 1000 : 100000,
                       exact ? " on the exact path" : " on the extended path");
}

}  // namespace firdesign_python
