#pragma once
// The band arguments of remez and of the length calls (edges, desired
// entries, weights, fs), checked in the caller's own terms before anything
// is designed, and turned into the library's requests. Needs the GIL.
#include <pybind11/pybind11.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/extended_design.h"
#include "library/filter_design.h"

namespace firdesign_python {

namespace py = pybind11;

// "bandpass", "differentiator" or "hilbert"; ValueError otherwise.
filterdesign::FilterType filterTypeNamed(py::handle type);

// One desired entry (a number, a pair for the gain at the lower and upper
// edge, or a callable of frequency) or one weight (a number or a callable).
struct BandEntry {
  enum class Kind { Number, Pair, Callable } kind = Kind::Number;
  double lower = 0.0;  // the number, or the pair's first value
  double upper = 0.0;  // the pair's second value (the number again for Number)
  py::object callable;
};

struct BandArguments {
  std::vector<double> edges;       // as given, units of fs
  std::vector<BandEntry> desired;  // one per band
  std::vector<BandEntry> weights;  // one per band (all 1 when weight is None)
  std::vector<double> limits;      // the length calls: max_deviation per band
  bool weightGiven = false;
  double fs = 1.0;
};

// What a call checks, and in whose words.
struct BandRules {
  bool exact = false;           // numbers only, at most 10 bands
  bool touchingAllowed = true;  // neighbouring bands may share an edge
  bool limits = false;          // a max_deviation argument instead of (or beside) weight
};

// The checks, in order: fs finite and above 0; an even number of finite
// edges (1 to 10 bands on the exact path, 100 on the extended one), each in
// 0 to fs/2, each band's lower edge below its upper edge, bands ascending
// without overlap; one desired entry per band, finite; one weight per band,
// finite and above 0; one max_deviation per band, finite and above 0.
BandArguments bandArguments(py::handle bands, py::handle desired, py::handle weight, py::handle maxDeviation,
                            py::handle fs, const BandRules& rules);

// The frequency of an edge in the caller's units, as the messages show it.
std::string edgeText(double value);

// Calls of the Python band functions from the library, each taking the GIL
// for its call. The first failure (an exception raised, a value that is no
// finite number, a weight not above 0) is kept and ends every later call
// with NaN; raise() raises it in the caller once the library has returned.
class BandCallbacks {
 public:
  BandCallbacks() = default;
  ~BandCallbacks();
  BandCallbacks(const BandCallbacks&) = delete;
  BandCallbacks& operator=(const BandCallbacks&) = delete;

  // A function the library may call (with or without the GIL held by its
  // thread); the callable must outlive this object.
  filterdesign::BandFunction function(const py::object& callable, const std::string& name, bool weight);

  bool failed() const { return failed_; }
  // Raises the kept failure (needs the GIL).
  [[noreturn]] void raise();

 private:
  double call(PyObject* callable, const std::string& name, bool weight, double f);

  bool failed_ = false;
  std::string message_;
  PyObject* type_ = nullptr;
  PyObject* value_ = nullptr;
  PyObject* trace_ = nullptr;
  std::vector<std::unique_ptr<std::string>> names_;
};

// The exact path's request: the arguments as dialogue answers.
filterdesign::DesignRequest exactRequest(std::int32_t numtaps, filterdesign::FilterType type,
                                         const BandArguments& arguments, std::int32_t gridDensity,
                                         std::int32_t iterationLimit);

// The extended path's bands, band functions going through callbacks.
std::vector<filterdesign::Band> extendedBands(const BandArguments& arguments, BandCallbacks& callbacks,
                                              bool useWeights);

}  // namespace firdesign_python
