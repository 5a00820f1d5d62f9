/*
 * Reads the JSON body of a design or a length request into the spec that the design code takes.
 * Both readers first refuse unknown fields and share readCommon, which ends by reading the bands;
 * the lists with one value per band come after it, because their size is checked against the band
 * count. The first fault found is thrown as a RequestRefusal with a message and the field it
 * concerns. Nothing here compares the edges with each other or with fs.
 */
#include "web/design_spec.h"

#include <cmath>

#include "library/extended_design.h"

namespace firdesign_web {

using filterdesign::FilterType;

namespace {

// More bands than either path takes are still read, up to this many, so
// that the path refuses the count in its own words.
constexpr std::size_t bandsRead = 2 * filterdesign::extendedMaxBands;

// The match is exact, including case. typeName gives the same three names back, so a type added
// here needs its name there too.
FilterType typeNamed(const Json& value) {
  const std::string name = text(value, "type");
  if (name == "bandpass") return FilterType::Multiband;
  if (name == "differentiator") return FilterType::Differentiator;
  if (name == "hilbert") return FilterType::Hilbert;
  throw RequestRefusal("type must be \"bandpass\", \"differentiator\" or \"hilbert\", not \"" + name + "\"", "type");
}

// The edges and desired values shared by both requests.
void readBands(const Json& body, DesignSpec& spec) {
  const Json* edges = member(body, "bands");
  if (edges == nullptr) throw RequestRefusal("bands is missing: give the lower and upper edge of each band", "bands");
  // Two edges per band, hence twice the number of bands that are read.
  const std::vector<double> values = realArray(*edges, "bands", 2 * bandsRead);
  if (values.empty()) throw RequestRefusal("bands must hold at least one band (two edges)", "bands");
  if (values.size() % 2 != 0) {
    throw RequestRefusal("bands must hold an even number of edges (a lower and an upper edge per band), not " +
                             std::to_string(values.size()),
                         "bands");
  }
  const std::size_t count = values.size() / 2;
  const Json* desired = member(body, "desired");
  if (desired == nullptr) throw RequestRefusal("desired is missing: give the desired gain of each band", "desired");
  if (!desired->is_array() || desired->size() != count) {
    throw RequestRefusal("desired must hold one value (or a pair) per band: " + std::to_string(count) + " bands",
                         "desired");
  }
  // The new bands keep their default weight until readDesignSpec overwrites it from the request.
  spec.bands.resize(count);
  for (std::size_t b = 0; b < count; ++b) {
    BandSpec& band = spec.bands[b];
    // Edges 0, 0.2, 0.3, 0.5 make two bands: band 0 from 0 to 0.2 and band 1 from 0.3 to 0.5.
    band.lower = values[2 * b];
    band.upper = values[2 * b + 1];
    const Json& value = (*desired)[b];
    const std::string name = "desired[" + std::to_string(b) + "]";
    if (value.is_array()) {
      if (value.size() != 2) throw RequestRefusal(name + " must be one number or a pair of numbers", "desired");
      band.desiredLower = realNumber(value[0], "desired");
      band.desiredUpper = realNumber(value[1], "desired");
      // Marks the form of the request, not a slope: [1, 1] sets it as well, so the exact path also
      // compares the two values.
      band.desiredPair = true;
    } else {
      if (!value.is_number()) throw RequestRefusal(name + " must be one number or a pair of numbers", "desired");
      // A single number fills both ends, so code that treats a band as a line needs no separate
      // case.
      band.desiredLower = band.desiredUpper = realNumber(value, "desired");
    }
  }
}

void readCommon(const Json& body, DesignSpec& spec) {
  // An optional field that is absent leaves the default of the spec in place, here and in the
  // lines below.
  if (const Json* type = member(body, "type")) spec.type = typeNamed(*type);
  if (const Json* fs = member(body, "fs")) {
    spec.fs = realNumber(*fs, "fs");
    // Written as a negated comparison so that a NaN is refused as well.
    if (!(spec.fs > 0.0)) throw RequestRefusal("fs must be greater than 0", "fs");
  }
  if (const Json* exact = member(body, "exact")) spec.exact = truthValue(*exact, "exact");
  if (const Json* density = member(body, "grid_density")) spec.gridDensity = wholeNumber(*density, "grid_density");
  readBands(body, spec);
}

// The deviation a ripple or attenuation in dB allows around `desired`.
double deviationOfDb(double db, double desired) {
  // For a zero gain the decibels are an attenuation: 40 dB allows 0.01. Otherwise they are the
  // whole ripple, from lowest to highest gain, so the deviation d solves (desired + d) / (desired
  // - d) = ratio: 1 dB around a gain of 1 has ratio 1.122 and allows about 0.0575 each way.
  if (desired == 0.0) return std::pow(10.0, -db / 20.0);
  const double ratio = std::pow(10.0, db / 20.0);
  return std::fabs(desired) * (ratio - 1.0) / (ratio + 1.0);
}

}  // namespace

const char* typeName(FilterType type) {
  switch (type) {
    case FilterType::Differentiator: return "differentiator";
    case FilterType::Hilbert: return "hilbert";
    default: return "bandpass";
  }
}

DesignSpec readDesignSpec(const Json& body) {
  refuseUnknownFields(body,
                      {"numtaps", "bands", "desired", "weight", "type", "fs", "exact", "grid_density", "maxiter"});
  DesignSpec spec;
  const Json* numtaps = member(body, "numtaps");
  if (numtaps == nullptr) throw RequestRefusal("numtaps is missing: give the filter length in taps", "numtaps");
  spec.numtaps = wholeNumber(*numtaps, "numtaps");
  readCommon(body, spec);
  if (const Json* maxiter = member(body, "maxiter")) {
    spec.maxiter = wholeNumber(*maxiter, "maxiter");
    if (spec.maxiter < 1) throw RequestRefusal("maxiter must be at least 1", "maxiter");
  }
  if (const Json* weight = member(body, "weight")) {
    const std::vector<double> weights = realArray(*weight, "weight", bandsRead);
    // An empty list is refused here too, since readBands leaves at least one band.
    if (weights.size() != spec.bands.size()) {
      throw RequestRefusal("weight must hold one value per band: " + std::to_string(spec.bands.size()) + " bands, " +
                               std::to_string(weights.size()) + " values",
                           "weight");
    }
    for (std::size_t b = 0; b < weights.size(); ++b) spec.bands[b].weight = weights[b];
  }
  return spec;
}

LengthSpec readLengthSpec(const Json& body) {
  // Weights are not accepted here, because minimumLengthJson derives them from the limits.
  refuseUnknownFields(body, {"bands", "desired", "max_deviation", "ripple_db", "type", "fs", "exact", "grid_density"});
  LengthSpec spec;
  readCommon(body, spec.design);
  const Json* deviation = member(body, "max_deviation");
  const Json* ripple = member(body, "ripple_db");
  // True when both are given or both are absent. With both, the refusal is put on ripple_db; with
  // neither, on max_deviation.
  if ((deviation == nullptr) == (ripple == nullptr)) {
    throw RequestRefusal("give max_deviation or ripple_db (one of them)", deviation ? "ripple_db" : "max_deviation");
  }
  const std::string field = deviation ? "max_deviation" : "ripple_db";
  const std::vector<double> values = realArray(deviation ? *deviation : *ripple, field, bandsRead);
  if (values.size() != spec.design.bands.size()) {
    throw RequestRefusal(field + " must hold one value per band: " + std::to_string(spec.design.bands.size()) +
                             " bands, " + std::to_string(values.size()) + " values",
                         field);
  }
  for (std::size_t b = 0; b < values.size(); ++b) {
    if (!(values[b] > 0.0)) throw RequestRefusal(field + " must be greater than 0 in every band", field);
    const BandSpec& band = spec.design.bands[b];
    // A sloped band is judged by its end farther from zero: [0, 1] converts its decibels as a
    // ripple around 1. Only a band that is zero at both ends is read as an attenuation.
    const double largest = std::fmax(std::fabs(band.desiredLower), std::fabs(band.desiredUpper));
    spec.maxDeviation.push_back(deviation ? values[b] : deviationOfDb(values[b], largest));
  }
  return spec;
}

}  // namespace firdesign_web
