// estimateLength and the checks of a requirement.
#include <charconv>
#include <cmath>

#include "library/filter_length.h"
#include "library/length_requirement.h"
#include "remez/fault_flags.h"

namespace filterdesign {

using namespace detail;

// Predicts how many taps a multiband filter needs from its bands and deviation limits, and
// supplies the checks and gain lookups that the length search uses too. estimateLength refuses
// other filter types, runs requirementProblem, then takes desiredGain at the two edges facing each
// transition. The limits, scaled by the gain step between those edges, go to herrmannLength, and
// the longest result over the transitions is rounded up. Nothing is kept between calls, and a
// refusal comes back as message text.
std::string shortestNumberText(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end.ptr);
}

// A band function wins over the pair of values. With an equal pair, a differentiator of slope 2
// gives 0.5 at f = 0.25, while other types give 2 everywhere in the band.
double desiredGain(const Band& band, FilterType type, double f) {
  if (band.desiredFunction) return band.desiredFunction(f);
  if (band.desiredLower == band.desiredUpper) {
    return type == FilterType::Differentiator ? band.desiredLower * f : band.desiredLower;
  }
  // A band without positive width, or with a NaN edge, has no slope, so the division below is
  // skipped and the lower value stands for the whole band.
  if (!(band.upper > band.lower)) return band.desiredLower;
  // Linear interpolation: a band from 0.1 to 0.3 with desired values 1 to 2 has position 0.5 at f
  // = 0.2, so the gain is 1.5.
  const long double position =
      (static_cast<long double>(f) - band.lower) / (static_cast<long double>(band.upper) - band.lower);
  return static_cast<double>(band.desiredLower +
                             (static_cast<long double>(band.desiredUpper) - band.desiredLower) * position);
}

// Returns the first problem found. The checks build on each other: the counts come before the loop
// that indexes by band, and fs before the edges that are compared with fs/2.
std::string requirementProblem(const LengthRequirement& requirement, bool exact, bool touchingAllowed) {
  const std::vector<Band>& bands = requirement.bands;
  const double fs = requirement.fs;
  const std::size_t limit = exact ? maxBands : extendedMaxBands;
  if (bands.empty()) return "a requirement needs at least one band";
  if (bands.size() > limit) {
    return std::to_string(bands.size()) + " bands are more than the " + std::to_string(limit) + " the " +
           (exact ? "exact" : "extended") + " path takes";
  }
  // The loop below reads maxDeviation[b] for every band, so the two counts have to agree before it
  // starts.
  if (requirement.maxDeviation.size() != bands.size()) {
    return std::to_string(requirement.maxDeviation.size()) + " deviation limits for " + std::to_string(bands.size()) +
           " bands";
  }
  if (!std::isfinite(fs) || !(fs > 0.0)) return "fs " + shortestNumberText(fs) + " is not a finite value above 0";
  if (requirement.type != FilterType::Multiband && requirement.type != FilterType::Differentiator &&
      requirement.type != FilterType::Hilbert) {
    return "type " + std::to_string(static_cast<std::int32_t>(requirement.type)) + " is not a filter type";
  }
  for (std::size_t b = 0; b < bands.size(); ++b) {
    const Band& band = bands[b];
    const std::string name = "band " + std::to_string(b) + ": ";
    if (!std::isfinite(band.lower) || !std::isfinite(band.upper)) {
      return name + "edges " + shortestNumberText(band.lower) + " and " + shortestNumberText(band.upper) +
             " must be finite";
    }
    if (band.lower < 0.0) return name + "lower edge " + shortestNumberText(band.lower) + " is below 0";
    if (band.upper > fs / 2.0) {
      return name + "upper edge " + shortestNumberText(band.upper) + " is above fs/2 = " + shortestNumberText(fs / 2.0);
    }
    // Strict, so a band of a single point is refused too.
    if (!(band.lower < band.upper)) {
      return name + "lower edge " + shortestNumberText(band.lower) + " is not below its upper edge " +
             shortestNumberText(band.upper);
    }
    // Comparing with the previous band alone is enough: each band already has lower < upper, so
    // ordered neighbours mean the whole list ascends without overlap.
    if (b > 0) {
      const double previous = bands[b - 1].upper;
      if (band.lower < previous || (!touchingAllowed && band.lower == previous)) {
        return name + "lower edge " + shortestNumberText(band.lower) +
               (band.lower < previous ? " lies below" : " equals") + " the upper edge " + shortestNumberText(previous) +
               " of band " + std::to_string(b - 1) +
               (band.lower < previous ? ": bands may not overlap" : ": adjacent bands need a transition gap");
      }
    }
    const double deviation = requirement.maxDeviation[b];
    if (!std::isfinite(deviation) || !(deviation > 0.0)) {
      return name + "maximum deviation " + shortestNumberText(deviation) + " is not a finite value above 0";
    }
    if (!band.desiredFunction && (!std::isfinite(band.desiredLower) || !std::isfinite(band.desiredUpper))) {
      // At least one of the two values is bad here; a finite lower value means the upper one is to
      // blame.
      return name + "desired value " +
             shortestNumberText(std::isfinite(band.desiredLower) ? band.desiredUpper : band.desiredLower) +
             " is not finite";
    }
    // Weights are checked only when they are in use; an unweighted search derives its own from the
    // deviation limits.
    if (requirement.weighted && !band.weightFunction && (!std::isfinite(band.weight) || !(band.weight > 0.0))) {
      return name + "weight " + shortestNumberText(band.weight) + " is not a finite value above 0";
    }
    // The exact path's request has room for one number per band for gain and for weight, so
    // functions and sloping pairs are turned away here.
    if (exact && (band.desiredFunction || band.weightFunction || band.desiredLower != band.desiredUpper)) {
      return name + "the exact path takes one desired value and one weight per band";
    }
  }
  return {};
}

long double herrmannLength(long double passDeviation, long double stopDeviation, long double transitionWidth) {
  const long double d1 = std::log10(passDeviation);
  const long double d2 = std::log10(stopDeviation);
  const long double infinityTerm =
      (0.005309L * d1 * d1 + 0.07114L * d1 - 0.4761L) * d2 + (-0.00266L * d1 * d1 - 0.5941L * d1 - 0.4278L);
  const long double correction = 11.01217L + 0.51244L * (d1 - d2);
  return infinityTerm / transitionWidth - correction * transitionWidth + 1.0L;
}

LengthEstimate estimateLength(const LengthRequirement& requirement) {
  LengthEstimate estimate;
  MaskedRegion masked;
  if (requirement.type != FilterType::Multiband) {
    estimate.message = "the length formula is for multiband filters, not differentiators or Hilbert transformers";
    return estimate;
  }
  estimate.message = requirementProblem(requirement, false, false);
  if (!estimate.message.empty()) return estimate;
  const std::vector<Band>& bands = requirement.bands;
  long double longest = 0.0L;
  // A single band has no transition, so the loop does not run and longest stays 0.
  for (std::size_t b = 0; b + 1 < bands.size(); ++b) {
    // The desired values at the two edges that face each other across the
    // transition.
    const double below = desiredGain(bands[b], requirement.type, bands[b].upper);
    const double above = desiredGain(bands[b + 1], requirement.type, bands[b + 1].lower);
    const long double step = std::fabs(static_cast<long double>(below) - above);
    // requirementProblem does not call band functions, so an infinite or NaN gain from one first
    // shows up here.
    if (!std::isfinite(step)) {
      estimate.message = "band " + std::to_string(b) + ": desired gain is not finite";
      return estimate;
    }
    // Equal gains ask for no transition, and a zero step would be a divisor below.
    if (step == 0.0L) continue;
    // The band with the larger desired value plays the passband.
    const std::size_t pass = below > above ? b : b + 1;
    const std::size_t stop = below > above ? b + 1 : b;
    for (std::size_t k : {pass, stop}) {
      // The formula assumes a step of 1, so a limit of 0.02 across a step of 2 counts as 0.01. One
      // limit out of range refuses the whole estimate, whereas the search clamps it.
      const long double scaled = requirement.maxDeviation[k] / step;
      if (scaled < estimateSmallestDeviation || scaled > estimateLargestDeviation) {
        estimate.message =
            "band " + std::to_string(k) + ": maximum deviation " + shortestNumberText(requirement.maxDeviation[k]) +
            " is outside the range of the length formula, " + shortestNumberText(estimateSmallestDeviation) + " to " +
            shortestNumberText(estimateLargestDeviation) + " times the step of " +
            shortestNumberText(static_cast<double>(step)) + " between the desired values of bands " +
            std::to_string(b) + " and " + std::to_string(b + 1);
        return estimate;
      }
    }
    // Positive, because touching bands were refused above. At fs = 48000, a gap from 9600 to 12000
    // is a width of 0.05.
    const long double width =
        (static_cast<long double>(bands[b + 1].lower) - bands[b].upper) / static_cast<long double>(requirement.fs);
    const long double length =
        herrmannLength(requirement.maxDeviation[pass] / step, requirement.maxDeviation[stop] / step, width);
    if (length > longest) longest = length;
  }
  // The bound also keeps the conversion to a 64-bit integer below in range.
  if (!std::isfinite(longest) || longest > 9.0e15L) {
    estimate.message = "the transition bands are too narrow for an estimate";
    return estimate;
  }
  const long double whole = std::ceil(longest);
  // 25.3 becomes 26. Anything under 3, including the 0 left when no transition counted, becomes 3.
  estimate.length = whole < 3.0L ? 3 : static_cast<std::int64_t>(whole);
  estimate.ok = true;
  estimate.message.clear();
  return estimate;
}

}  // namespace filterdesign
