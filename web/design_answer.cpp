/*
 * Turns a parsed design or length request into a call of the filter library, and the library's
 * result into the JSON of the answer. Each of the two design paths has one function that fills the
 * library's request and another that formats its result; the length search reuses the formatting
 * functions for the design it found. A result without usable taps leaves as a DesignFailure that
 * carries the message, the request field it concerns and the name of the status. The formatting
 * functions must set transition_peaks and warnings before addOutcomeWarnings runs, because it
 * reads the first and appends to the second.
 */
#include "web/design_answer.h"

#include <cmath>
#include <memory>
#include <string_view>

#include "library/extended_design.h"
#include "library/filter_design.h"
#include "library/filter_length.h"
#include "library/frequency_response.h"
#include "web/api_answer.h"
#include "web/extended_call.h"
#include "web/response_measure.h"

namespace firdesign_web {

using filterdesign::DesignStatus;
using filterdesign::FilterType;

namespace {

// The field a refusal of the exact path is about, from the first words of
// the library's message.
std::string exactFieldOf(std::string_view message) {
  // substr stops at the end of the message, so a message shorter than the prefix compares unequal
  // and does not throw.
  const auto starts = [&](std::string_view prefix) { return message.substr(0, prefix.size()) == prefix; };
  // Must come before the plain FILTER LENGTH test, which this longer prefix also satisfies; in the
  // other order a refusal about the grid would be put on numtaps.
  if (starts("FILTER LENGTH*GRID DENSITY")) return "grid_density";
  if (starts("FILTER LENGTH")) return "numtaps";
  if (starts("NUMBER OF BANDS")) return "bands";
  if (starts("TYPE")) return "type";
  if (starts("EDGE")) return "bands";
  if (starts("DESIRED")) return "desired";
  if (starts("WEIGHT")) return "weight";
  if (starts("ITERATION LIMIT")) return "maxiter";
  return "";
}

// The field an extended-path message is about, from the words it uses.
std::string extendedFieldOf(std::string_view message, DesignStatus status) {
  // Finds the word anywhere, even inside a longer one, and minds upper and lower case. A message
  // may hold several of the words, so the order of the tests below decides the field.
  const auto has = [&](std::string_view word) { return message.find(word) != std::string_view::npos; };
  // A forced zero is put on the length by its status alone, without reading the message. Any other
  // status but InvalidRequest gives no field.
  if (status == DesignStatus::ForcedZero) return "numtaps";
  if (status != DesignStatus::InvalidRequest) return "";
  if (has("gridDensity") || has("grid density") || has("grid_density")) return "grid_density";
  // The option's own name is tested before the word "length", the bare word "iteration" after it:
  // a message with "length" and "iterationLimit" gives maxiter, one with "length" and "iteration"
  // gives numtaps.
  if (has("iterationLimit")) return "maxiter";
  if (has("numtaps") || has("length")) return "numtaps";
  if (has("iteration")) return "maxiter";
  if (has("weight")) return "weight";
  if (has("desired")) return "desired";
  if (has("fs")) return "fs";
  // Last, because a message about another field may also say which band it means: one with both
  // "weight" and "band" has already given weight.
  if (has("edge") || has("band")) return "bands";
  return "";
}

// The field a refusal of the length search is about: its deviation
// limits, or what a design's refusal names.
std::string lengthFieldOf(std::string_view message) {
  // Tested before the general words, since a message about a deviation limit that also mentions a
  // band would otherwise be put on bands.
  if (message.find("deviation") != std::string_view::npos) return "max_deviation";
  if (message.find("estimate") != std::string_view::npos) return "max_deviation";
  // InvalidRequest is passed to reach the search by words; with other statuses extendedFieldOf
  // returns before it looks at the message.
  return extendedFieldOf(message, DesignStatus::InvalidRequest);
}

// The points where a linear-phase filter of this length and type must
// have zero gain: fs/2 for an even symmetric length; 0 for every
// antisymmetric one, and fs/2 too when its length is odd.
Json forcedZeroWarnings(const DesignSpec& spec) {
  Json warnings = Json::array();
  // The parity of the length and the symmetry together decide which points are forced. With fs 2,
  // a bandpass filter of 32 taps has only the point at 1 forced and one of 31 taps has none; a
  // Hilbert filter of 31 taps has both 0 and 1, and one of 32 taps only 0.
  const bool even = spec.numtaps % 2 == 0;
  const bool antisymmetric = spec.type != FilterType::Multiband;
  for (std::size_t b = 0; b < spec.bands.size(); ++b) {
    const BandSpec& band = spec.bands[b];
    struct Point {
      bool forced;
      double f;
      const char* why;
      const char* remedy;
    };
    const Point points[] = {
        {antisymmetric, 0.0, "an antisymmetric filter has zero gain at 0 Hz", "move the band's lower edge above 0"},
        {antisymmetric ? !even : even, spec.fs / 2.0,
         antisymmetric ? "an odd antisymmetric length forces zero gain at fs/2"
                       : "an even length forces zero gain at fs/2",
         antisymmetric ? "use an even length" : "use an odd length"},
    };
    for (const Point& point : points) {
      // Both edges belong to the band, so one that starts exactly at 0 or ends exactly at fs/2 is
      // checked too.
      if (!point.forced || point.f < band.lower || point.f > band.upper) continue;
      const double wanted = desiredAt(spec, band, point.f);
      // A band that wants zero gain at this point gets what it asks for, so it needs no warning.
      if (!(wanted != 0.0)) continue;
      // snprintf cuts a longer text to fit and still ends it with a null, so the size here bounds
      // the message.
      char text[256];
      // Bands counted from 1, as the extended path's messages count them.
      std::snprintf(text, sizeof text, "%s (%g), where band %zu wants %g; %s", point.why, point.f, b + 1, wanted,
                    point.remedy);
      warnings.push_back({{"kind", "forced_zero"}, {"message", text}});
    }
  }
  return warnings;
}

// A longer filter can have ripples closer together, so its curve gets more points, up to a fixed
// ceiling that bounds the size of the answer. 512 taps still give 2049 points, 513 give 4097, and
// anything above 4096 taps gives 8193.
std::int32_t responsePoints(std::size_t taps) {
  if (taps <= 512) return 2049;
  return taps <= 4096 ? 4097 : 8193;
}

// Both paths draw their curve here from the taps alone, so the two answers can be compared
// directly. The fs must be that of the design, or the frequencies would not match its band edges.
Json responseJson(const std::vector<double>& taps, double fs) {
  const ResponseCurve curve = responseCurve(taps, fs, responsePoints(taps.size()));
  return {{"frequencies", curve.frequencies}, {"db", curve.db}};
}

// Both paths bring their peaks to this one form first. addOutcomeWarnings reads gap, frequency,
// gain and overshoot back by these keys, so a key renamed here must be renamed there too.
Json peaksJson(const std::vector<TransitionMeasure>& peaks) {
  Json list = Json::array();
  for (const TransitionMeasure& peak : peaks) {
    list.push_back({{"gap", peak.gap},
                    {"lower_edge", peak.lowerEdge},
                    {"upper_edge", peak.upperEdge},
                    {"frequency", peak.frequency},
                    {"gain", peak.gain},
                    {"overshoot", peak.overshoot}});
  }
  return list;
}

// The warnings every design shares: the outcome short of convergence and
// each transition band that overshoots.
void addOutcomeWarnings(Json& design, DesignStatus status, std::int32_t iterationLimit) {
  // A reference into the design, so what is pushed here lands in the answer itself.
  Json& warnings = design["warnings"];
  // At most one of these warnings is added, since a design has one status; a converged design gets
  // none.
  if (status == DesignStatus::IterationLimit) {
    warnings.push_back({{"kind", "iteration_limit"},
                        {"message", "the exchange stopped at its iteration limit of " + std::to_string(iterationLimit) +
                                        " before it converged; the taps are those of its last iteration: raise "
                                        "maxiter, or widen a transition band"}});
  } else if (status == DesignStatus::DeviationStalled) {
    warnings.push_back({{"kind", "not_converged"},
                        {"message",
                         "the deviation stopped growing before the exchange converged; the taps may "
                         "not be optimal: widen a transition band or change the length"}});
  } else if (status == DesignStatus::GapAboveTolerance) {
    warnings.push_back({{"kind", "not_converged"},
                        {"message",
                         "the exchange stopped with its optimality gap above the tolerance; the taps "
                         "may not be the best of their length"}});
  }
  // Reads the peaks from the JSON built so far, which lets both paths share this loop although
  // their results have different types.
  for (const Json& peak : design["transition_peaks"]) {
    if (!peak["overshoot"].get<bool>()) continue;
    char text[256];
    // Gaps count from 0 and the message counts bands from 1: gap 0 is reported as between band 1
    // and band 2.
    std::snprintf(text, sizeof text,
                  "the gain overshoots in the transition band between band %d and band %d: %.4g at %g",
                  peak["gap"].get<int>() + 1, peak["gap"].get<int>() + 2, peak["gain"].get<double>(),
                  peak["frequency"].get<double>());
    warnings.push_back({{"kind", "transition_overshoot"}, {"message", text}});
  }
}

// Declared ahead because the functions that run the designs stand before these two. The iteration
// limit is passed only to be quoted in a warning; it does not change the result.
Json exactResultJson(const DesignSpec& spec, const filterdesign::DesignResult& result, std::int32_t iterationLimit);
Json extendedResultJson(const DesignSpec& spec, const filterdesign::Design& result, std::int32_t iterationLimit);

Json exactDesign(const DesignSpec& spec) {
  for (std::size_t b = 0; b < spec.bands.size(); ++b) {
    // A pair of equal values passes, as [1, 1] asks for the same as 1. A pair such as [0, 1] is a
    // slope, which this request has no room for.
    if (spec.bands[b].desiredPair && spec.bands[b].desiredLower != spec.bands[b].desiredUpper) {
      throw RequestRefusal(
          "desired[" + std::to_string(b) + "] is a pair; the exact path takes one value per band (use exact: false)",
          "desired");
    }
  }
  auto request = std::make_unique<filterdesign::DesignRequest>();
  request->filterLength = spec.numtaps;
  request->type = spec.type;
  // More bands than a request holds: the count alone goes in, and the
  // library refuses it in its own words before it reads a band.
  request->bandCount = static_cast<std::int32_t>(spec.bands.size());
  for (std::size_t b = 0; b < spec.bands.size() && b < filterdesign::maxBands; ++b) {
    // Edges lie in pairs, two per band: band 0 takes places 0 and 1, band 1 takes places 2 and 3.
    request->edges[2 * b] = spec.bands[b].lower;
    request->edges[2 * b + 1] = spec.bands[b].upper;
    request->desired[b] = spec.bands[b].desiredLower;
    request->weights[b] = spec.bands[b].weight;
  }
  request->gridDensity = spec.gridDensity;
  request->samplingFrequency = spec.fs;
  // readDesignSpec refuses a given maxiter below 1, so a value here that is not positive means
  // that none was given. The default is settled before the call so that a warning quotes the limit
  // really used.
  request->iterationLimit = spec.maxiter > 0 ? spec.maxiter : filterdesign::defaultIterationLimit;
  auto result = std::make_unique<filterdesign::DesignResult>();
  *result = filterdesign::designFilter(*request);
  return exactResultJson(spec, *result, request->iterationLimit);
}

// The JSON of an exact-path result for `spec` (its bands, weights and fs).
Json exactResultJson(const DesignSpec& spec, const filterdesign::DesignResult& designed, std::int32_t iterationLimit) {
  const filterdesign::DesignResult* result = &designed;
  const DesignStatus status = result->status;
  // Taps that stopped short of convergence are still answered, with a warning added below; every
  // other status ends in the throw.
  const bool leavesDesign = status == DesignStatus::Converged || status == DesignStatus::IterationLimit ||
                            status == DesignStatus::DeviationStalled;
  if (!leavesDesign) {
    // Only an invalid request is blamed on a field. Other failures pass an empty field name.
    throw DesignFailure(result->message, status == DesignStatus::InvalidRequest ? exactFieldOf(result->message) : "",
                        filterdesign::to_string(status));
  }

  // The counts in the result say how much of each array is filled; nothing beyond them is read.
  const std::vector<double> taps(result->taps, result->taps + result->tapCount);
  const std::vector<double> extremal(result->extremalFrequencies, result->extremalFrequencies + result->extremalCount);
  const std::size_t bands = static_cast<std::size_t>(result->bandCount);
  const DesignMeasure measure = measureDesign(taps, spec);
  // The deviations the taps really reach, by the library's dense
  // evaluation (the Python module's measured_band_deviations).
  std::vector<filterdesign::Band> bandRecords;
  for (const BandSpec& band : spec.bands) {
    bandRecords.push_back(filterdesign::Band::constant(band.lower, band.upper, band.desiredLower, band.weight));
  }
  std::vector<double> measured(bandRecords.size());
  // If the library reports that it could not measure, the deviations that measureDesign found for
  // the same taps take their place.
  if (!filterdesign::measureBandDeviations(taps, spec.type, bandRecords, spec.fs, measured)) {
    measured = measure.bandDeviations;
  }
  Json design;
  design["taps"] = taps;
  design["outcome"] = filterdesign::to_string(status);
  design["message"] = result->message;
  design["converged"] = status == DesignStatus::Converged;
  design["exact"] = true;
  design["numtaps"] = result->tapCount;
  design["deviation"] = result->deviation;
  design["band_deviations"] = std::vector<double>(result->bandDeviation, result->bandDeviation + bands);
  // In dB for a multiband filter only (null otherwise, as the module's NaN).
  std::vector<double> db(result->bandDeviationDb, result->bandDeviationDb + bands);
  // Every entry is replaced, not removed, so the list still has one place per band.
  if (spec.type != FilterType::Multiband) db.assign(bands, NAN);
  design["band_deviations_db"] = db;
  design["measured_band_deviations"] = measured;
  // The exact path proves nothing of its 32-bit taps: no certificate, as
  // the Python module gives none.
  design["certificate"] = nullptr;
  design["transition_peaks"] = peaksJson(measure.transitions);
  design["extremal_frequencies"] = extremal;
  design["iterations"] = result->iterationCount;
  design["iteration_deviations"] =
      std::vector<double>(result->iterationDeviations, result->iterationDeviations + result->iterationCount);
  // This assigns the whole list, so it must come before addOutcomeWarnings, which appends; the
  // other way round the outcome's warnings would be lost.
  design["warnings"] = forcedZeroWarnings(spec);
  addOutcomeWarnings(design, status, iterationLimit);
  design["response"] = responseJson(taps, spec.fs);
  return design;
}

// Each band goes in as a line from its lower to its upper desired value. A band given one number
// has the same value at both ends and so comes out constant.
Json extendedDesignJson(const DesignSpec& spec) {
  filterdesign::FilterSpec filter;
  filter.numtaps = spec.numtaps;
  filter.type = spec.type;
  filter.fs = spec.fs;
  for (const BandSpec& band : spec.bands) {
    filter.bands.push_back(
        filterdesign::Band::linear(band.lower, band.upper, band.desiredLower, band.desiredUpper, band.weight));
  }
  filterdesign::DesignOptions options;
  options.gridDensity = spec.gridDensity;
  options.iterationLimit = spec.maxiter > 0 ? spec.maxiter : filterdesign::extendedDefaultIterationLimit;
  return extendedResultJson(spec, extendedDesign(filter, options), options.iterationLimit);
}

// The JSON of an extended-path design.
Json extendedResultJson(const DesignSpec& spec, const filterdesign::Design& result, std::int32_t iterationLimit) {
  // Unlike the exact path, this asks the result whether it has taps and does not list statuses, so
  // any outcome that left taps is answered.
  if (!result.hasTaps()) {
    throw DesignFailure(result.message, extendedFieldOf(result.message, result.status),
                        filterdesign::to_string(result.status));
  }
  Json design;
  design["taps"] = result.taps;
  design["outcome"] = filterdesign::to_string(result.status);
  design["message"] = result.message;
  design["converged"] = result.converged();
  design["exact"] = false;
  design["numtaps"] = result.taps.size();
  design["deviation"] = result.deviation;
  design["band_deviations"] = result.bandDeviations;
  design["band_deviations_db"] = result.bandDeviationsDb;
  // The library's band deviations are already measured on this path, so the same list serves under
  // both names.
  design["measured_band_deviations"] = result.bandDeviations;
  design["certificate"] = {
      {"lower", result.certificate.lower}, {"upper", result.certificate.upper}, {"gap", result.certificate.gap}};
  std::vector<TransitionMeasure> peaks;
  for (const filterdesign::TransitionPeak& peak : result.transitionPeaks) {
    peaks.push_back({peak.gap, peak.lowerEdge, peak.upperEdge, peak.frequency, peak.gain, peak.overshoot});
  }
  design["transition_peaks"] = peaksJson(peaks);
  design["extremal_frequencies"] = result.extremalFrequencies;
  design["iterations"] = result.iterations;
  design["iteration_deviations"] = result.iterationDeviations;
  // Starts empty, because only the exact path adds warnings about forced zeros.
  design["warnings"] = Json::array();
  addOutcomeWarnings(design, result.status, iterationLimit);
  design["response"] = responseJson(result.taps, spec.fs);
  return design;
}

}  // namespace

Json designJson(const DesignSpec& spec) { return spec.exact ? exactDesign(spec) : extendedDesignJson(spec); }

Json minimumLengthJson(const LengthSpec& spec) {
  filterdesign::LengthRequirement requirement;
  requirement.type = spec.design.type;
  requirement.fs = spec.design.fs;
  for (const BandSpec& band : spec.design.bands) {
    // No weights go in: the limits in maxDeviation, in the same order as the bands, say how much
    // each band matters.
    requirement.bands.push_back(
        filterdesign::Band::linear(band.lower, band.upper, band.desiredLower, band.desiredUpper));
  }
  requirement.maxDeviation = spec.maxDeviation;
  filterdesign::LengthSearchOptions options;
  options.exact = spec.design.exact;
  options.gridDensity = spec.design.gridDensity;
  const filterdesign::MinimumLength found = filterdesign::minimumLength(requirement, options);
  if (found.status != filterdesign::LengthStatus::Found) {
    std::string message = found.message;
    // If no length was enough but some were tried, the message also tells how near the best one
    // came, for example "(the closest, at 101 taps, reaches 0.012 0.0034)".
    if (found.status == filterdesign::LengthStatus::NoLength && !found.measuredDeviations.empty()) {
      message += " (the closest, at " + std::to_string(found.bestLength) + " taps, reaches";
      for (const double deviation : found.measuredDeviations) {
        char text[32];
        std::snprintf(text, sizeof text, " %.3g", deviation);
        message += text;
      }
      message += ")";
    }
    // The field is looked up in the library's own message, without the text added above.
    throw DesignFailure(message, lengthFieldOf(found.message), filterdesign::to_string(found.status));
  }
  // The design as the search made it: each band weighted with the loosest
  // limit over its own.
  DesignSpec design = spec.design;
  // The request named no length, and the forced-zero check depends on whether it is even or odd,
  // so the length found is filled in before formatting.
  design.numtaps = found.length;
  double loosest = 0.0;
  for (const double limit : spec.maxDeviation) loosest = std::fmax(loosest, limit);
  // Limits of 0.01 and 0.001 give weights of 1 and 10: the band allowed a tenth of the deviation
  // counts ten times as much. Needs one limit per band, which readLengthSpec makes sure of.
  for (std::size_t b = 0; b < design.bands.size(); ++b) design.bands[b].weight = loosest / spec.maxDeviation[b];
  // If the exact path was asked for but the search holds no exact result, its extended design is
  // answered, and the answer's exact field then says false. A length request has no maxiter, so
  // the default limits are the ones quoted.
  Json json = options.exact && found.exact
                  ? exactResultJson(design, *found.exact, filterdesign::defaultIterationLimit)
                  : extendedResultJson(design, found.design, filterdesign::extendedDefaultIterationLimit);
  // These are the limits as plain deviations; a request made with ripple_db sees here what its
  // decibels were converted to.
  json["max_deviation"] = spec.maxDeviation;
  return json;
}

}  // namespace firdesign_web
