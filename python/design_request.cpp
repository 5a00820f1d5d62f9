/*
 * Turns the Python arguments of a fixed-length design into a filterdesign::DesignRequest and runs
 * the library on it. bandArrays first checks that the band sequences match in shape, and requestOf
 * relies on that check when it copies them into the request's limited arrays. designWithoutGil
 * then takes the finished request and hands the result back on the heap. Shape errors surface here
 * as ValueError; whether the edges make sense is not judged.
 */
#include "python/design_request.h"

#include "python/arguments.h"

namespace firdesign_python {

using filterdesign::DesignRequest;
using filterdesign::DesignResult;
using filterdesign::FilterType;

FilterType filterTypeNamed(const std::string& name) {
  if (name == "bandpass") return FilterType::Multiband;
  if (name == "differentiator") return FilterType::Differentiator;
  if (name == "hilbert") return FilterType::Hilbert;
  throw py::value_error("type must be \"bandpass\", \"differentiator\" or \"hilbert\", not \"" + name + "\"");
}

BandArrays bandArrays(py::handle bands, py::handle desired, py::handle weight, const std::string& weightName) {
  BandArrays arrays;
  arrays.edges = realVector(bands, "bands");
  // Zero edges pass this test too and give a band count of 0, which desired must then match.
  if (arrays.edges.size() % 2 != 0) {
    throw py::value_error("bands must hold an even number of edges (a lower and an upper edge per band), not " +
                          std::to_string(arrays.edges.size()));
  }
  const std::size_t bandCount = arrays.edges.size() / 2;
  arrays.desired = realVector(desired, "desired");
  if (arrays.desired.size() != bandCount) {
    throw py::value_error("desired must hold one value per band: " + std::to_string(bandCount) + " bands, " +
                          std::to_string(arrays.desired.size()) + " values");
  }
  if (weight.is_none()) {
    arrays.weights.assign(bandCount, 1.0);
  } else {
    arrays.weights = realVector(weight, weightName);
    if (arrays.weights.size() != bandCount) {
      throw py::value_error(weightName + " must hold one value per band: " + std::to_string(bandCount) + " bands, " +
                            std::to_string(arrays.weights.size()) + " values");
    }
  }
  return arrays;
}

DesignRequest requestOf(std::int32_t numtaps, FilterType type, const BandArrays& arrays, std::int32_t gridDensity,
                        double fs, std::int32_t iterationLimit) {
  DesignRequest request;
  request.filterLength = numtaps;
  request.type = type;
  // More bands than a request holds: the count alone goes in, and the
  // library refuses it with the dialogue's text before it reads a band.
  const std::size_t bandCount = arrays.desired.size();
  // Copying stops at the request's capacity, since writing further would overrun its arrays.
  const std::size_t held = bandCount < filterdesign::maxBands ? bandCount : filterdesign::maxBands;
  // The cap keeps the cast to 32 bits in range: 5,000,000,000 bands would go in as 1000.
  request.bandCount = bandCount > 1000 ? 1000 : static_cast<std::int32_t>(bandCount);
  for (std::size_t j = 0; j < 2 * held; ++j) request.edges[j] = arrays.edges[j];
  for (std::size_t b = 0; b < held; ++b) {
    request.desired[b] = arrays.desired[b];
    request.weights[b] = arrays.weights[b];
  }
  request.gridDensity = gridDensity;
  request.samplingFrequency = fs;
  request.iterationLimit = iterationLimit;
  return request;
}

std::unique_ptr<DesignResult> designWithoutGil(const DesignRequest& request) {
  // Declared before the release object, so that the GIL is taken back before the result is freed
  // if designFilter throws.
  auto result = std::make_unique<DesignResult>();
  py::gil_scoped_release release;
  *result = filterdesign::designFilter(request);
  return result;
}

}  // namespace firdesign_python
