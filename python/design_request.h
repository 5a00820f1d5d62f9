#pragma once
// The library request from the arguments of remez and minimum_length, and
// one library call with the GIL released.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/filter_design.h"

namespace firdesign_python {

namespace py = pybind11;

// "bandpass", "differentiator" or "hilbert"; ValueError otherwise.
filterdesign::FilterType filterTypeNamed(const std::string& name);

// The band arrays of a call, checked for shape: an even number of edges and
// one desired value and one weight per band (ValueError otherwise).
struct BandArrays {
  std::vector<double> edges;
  std::vector<double> desired;
  std::vector<double> weights;
};
BandArrays bandArrays(py::handle bands, py::handle desired, py::handle weight, const std::string& weightName);

filterdesign::DesignRequest requestOf(std::int32_t numtaps, filterdesign::FilterType type, const BandArrays& arrays,
                                      std::int32_t gridDensity, double fs, std::int32_t iterationLimit);

// designFilter without the GIL: the request is the caller's own copy.
std::unique_ptr<filterdesign::DesignResult> designWithoutGil(const filterdesign::DesignRequest& request);

}  // namespace firdesign_python
