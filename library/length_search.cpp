// minimumLength: designs of one requirement at varying lengths, each judged
// by its convergence and its densely measured deviations.
#include <cmath>
#include <new>

#include "io/narrowing.h"
#include "library/filter_length.h"
#include "library/frequency_response.h"
#include "library/length_requirement.h"
#include "remez/fault_flags.h"

namespace filterdesign {

using namespace detail;

// Finds the shortest filter that keeps every band within its deviation limit by designing filters
// and judging the results. search first refuses requests that no length can satisfy, drops a
// parity whose symmetry forces a zero where gain is wanted, and takes a starting length from
// Herrmann's formula for multiband filters. One Search object then looks through the odd lengths
// and after them the even ones, keeping verdicts and the closest miss across both. The shorter
// success is designed once more and moved into the result, and minimumLength turns a failed
// allocation into a status.
const char* to_string(LengthStatus status) {
  switch (status) {
    case LengthStatus::Found: return "found";
    case LengthStatus::InvalidRequest: return "invalid_request";
    case LengthStatus::NoLength: return "no_length";
    case LengthStatus::OutOfMemory: return "out_of_memory";
  }
  return "invalid_request";
}

namespace {

// A limit below this share of the largest desired gain is decided by
// rounding, not by the length.
constexpr double smallestRelativeDeviation = 1e-12;

// Both bounds have the same parity, so steps of 2 from first stay valid and can land exactly on
// last.
struct LengthRange {
  std::int32_t first;
  std::int32_t last;  // empty when first > last
};

// Whether a length of this parity is forced to zero gain at f (0 or fs/2)
// by its symmetry.
bool forcedZeroAt(FilterType type, bool odd, bool atNyquist) {
  // Symmetric taps of even length cancel at fs/2; an odd length has no forced zero.
  if (type == FilterType::Multiband) return atNyquist && !odd;
  // Antisymmetric taps cancel at 0 for either parity, and at fs/2 only when the length is odd.
  return !atNyquist || odd;
}

// A band that wants more gain than its limit at a point the parity's
// symmetry forces to zero (0 or fs/2): the first such band and the point.
struct ForcedZero {
  std::int32_t band = -1;  // -1: none
  double frequency = 0.0;
};
// Bands passed by requirementProblem lie within 0 to fs/2, so these two points can only be a
// band's lower or upper edge, and testing the edges for equality finds them all.
ForcedZero bandForcedToZero(const LengthRequirement& requirement, bool odd) {
  const std::vector<Band>& bands = requirement.bands;
  for (std::size_t b = 0; b < bands.size(); ++b) {
    const double nyquist = requirement.fs / 2.0;
    const bool points[2] = {bands[b].lower == 0.0 && forcedZeroAt(requirement.type, odd, false),
                            bands[b].upper == nyquist && forcedZeroAt(requirement.type, odd, true)};
    for (int k = 0; k < 2; ++k) {
      const double f = k == 0 ? 0.0 : nyquist;
      // The amplitude there is 0, so the error equals the desired gain itself. A multiband band
      // reaching fs/2 with gain 1 and limit 0.01 rules out the even lengths.
      if (points[k] && std::fabs(desiredGain(bands[b], requirement.type, f)) > requirement.maxDeviation[b]) {
        return ForcedZero{static_cast<std::int32_t>(b), f};
      }
    }
  }
  return {};
}

// Designs lengths on demand and remembers whether each one met the limits. The constructor fills
// either the exact request or the extended spec, and after that only the length changes between
// designs.
class Search {
 public:
  // verdict_ is indexed by the length itself, hence longest + 1 entries; no length above longest
  // may be passed to meets.
  Search(const LengthRequirement& requirement, const LengthSearchOptions& options, std::int32_t longest)
      : requirement_(requirement), options_(options), verdict_(static_cast<std::size_t>(longest) + 1, 0) {
    if (options.exact) {
      request_ = std::make_unique<DesignRequest>();
      result_ = std::make_unique<DesignResult>();
      DesignRequest& request = *request_;
      request.type = requirement.type;
      request.bandCount = static_cast<std::int32_t>(requirement.bands.size());
      request.gridDensity = options.gridDensity;
      request.samplingFrequency = requirement.fs;
      request.iterationLimit = options.iterationLimit > 0 ? options.iterationLimit : defaultIterationLimit;
      for (std::size_t b = 0; b < requirement.bands.size(); ++b) {
        // Edges are stored in pairs: band 1 fills entries 2 and 3.
        request.edges[2 * b] = requirement.bands[b].lower;
        request.edges[2 * b + 1] = requirement.bands[b].upper;
        // The lower value is enough, since the exact path accepts only bands whose two desired
        // values are equal.
        request.desired[b] = requirement.bands[b].desiredLower;
        request.weights[b] = weightOf(b);
      }
      taps_.assign(maxFilterLength, 0.0);
    } else {
      spec_.type = requirement.type;
      spec_.fs = requirement.fs;
      // A copy, so the weight changes below leave the caller's bands alone.
      spec_.bands = requirement.bands;
      for (std::size_t b = 0; b < spec_.bands.size(); ++b) {
        // In an unweighted search the band's own weight function and weight are ignored, and the
        // weight comes from the deviation limits instead.
        if (!requirement.weighted) spec_.bands[b].weightFunction = nullptr;
        if (!requirement.weighted) spec_.bands[b].weight = weightOf(b);
      }
      designOptions_.gridDensity = options.gridDensity;
      designOptions_.iterationLimit =
          options.iterationLimit > 0 ? options.iterationLimit : extendedDefaultIterationLimit;
      designOptions_.gapTolerance = options.gapTolerance;
      designOptions_.pool = options.pool;
      designOptions_.threads = options.threads;
    }
    deviations_.assign(requirement.bands.size(), 0.0);
  }

  // The smallest length of the range that meets the requirement, searched
  // from start; 0 when none does.
  std::int32_t smallestMeeting(LengthRange range, std::int32_t start) {
    if (range.first > range.last) return 0;
    if (start < range.first) start = range.first;
    // Brings start to the range's parity: with first = 4, a start of 27 becomes 28. This may step
    // past last, so the upper clamp has to follow.
    if ((start - range.first) % 2 != 0) start += 1;
    if (start > range.last) start = range.last;
    if (meets(start)) {
      // A good start is walked down 2 taps at a time until a length fails or the range ends.
      // Lengths below the first failure are not tried.
      std::int32_t length = start;
      while (length - 2 >= range.first && meets(length - 2)) length -= 2;
      return length;
    }
    // Upward: lower fails; steps of 2, 4, 8, ... until a length meets.
    std::int32_t lower = start;
    std::int32_t upper = start;
    // meets(start) has just designed the start, so lastRatio_ belongs to it. A cached verdict
    // would leave lastRatio_ untouched, but the climb visits each length for the first time.
    double lowerRatio = lastRatio_;
    for (std::int32_t step = 2;; step *= 2) {
      // The longest allowed length has failed, so there is nothing left to try.
      if (lower == range.last) return 0;
      // From a failing 27 the climb tries 29, 33, 41 and 57, cut off at the range's end.
      upper = lower + step > range.last ? range.last : lower + step;
      if (meets(upper)) break;
      // Deviations fall roughly exponentially with the length; when many
      // more taps bring no real improvement, rounding decides and no
      // longer length will meet the requirement either.
      if (step >= 16 && lastRatio_ > 0.9 * lowerRatio) {
        stalledAt_ = upper;
        return 0;
      }
      lower = upper;
      lowerRatio = lastRatio_;
    }
    // Halving: lower fails, upper meets, both of the range's parity.
    while (upper - lower > 2) {
      // Dividing by 4 before doubling keeps the offset even, and at least 2 because the gap is at
      // least 4 here. Between 41 and 57 this gives 49; a gap of 6 moves by 2.
      const std::int32_t middle = lower + (upper - lower) / 4 * 2;
      if (meets(middle)) {
        upper = middle;
      } else {
        lower = middle;
      }
    }
    // upper meets and upper - 2 has been designed and failed.
    return upper;
  }

  // Designs the length into `found` (the design and its measured deviations).
  void designInto(std::int32_t length, MinimumLength& found) {
    // The design is repeated because only the most recent one is held, and the search may have
    // ended on a different length.
    design(length);
    found.length = length;
    found.measuredDeviations = deviations_;
    if (options_.exact) {
      found.exact = std::move(result_);
      // design() writes through result_, so a new object replaces the one moved away.
      result_ = std::make_unique<DesignResult>();
    } else {
      found.design = std::move(last_);
    }
  }

  bool outOfMemory() const { return outOfMemory_; }
  std::int32_t stalledAt() const { return stalledAt_; }
  double bestRatio() const { return bestRatio_; }
  std::int32_t bestLength() const { return bestLength_; }
  const std::vector<double>& bestDeviations() const { return bestDeviations_; }

 private:
  // The tightest band gets the largest weight: limits of 0.01 and 0.001 give weights 1 and 10. The
  // division relies on requirementProblem having required limits above 0.
  double weightOf(std::size_t b) const {
    if (requirement_.weighted) return requirement_.bands[b].weight;
    double loosest = 0.0;
    for (double limit : requirement_.maxDeviation) loosest = limit > loosest ? limit : loosest;
    return round64(static_cast<long double>(loosest) / requirement_.maxDeviation[b]);
  }

  // Designs one length; true when it converged with taps, its measured
  // deviations in deviations_.
  bool design(std::int32_t length) {
    // The two paths get their deviations differently: here the taps are measured by
    // measureBandDeviations, while the extended design brings its own bandDeviations.
    if (options_.exact) {
      request_->filterLength = length;
      *result_ = designFilter(*request_);
      // deviations_ still holds an earlier length's values on this return; meets() checks for taps
      // before reading it.
      if (result_->tapCount == 0) return false;
      for (std::int32_t k = 0; k < result_->tapCount; ++k) taps_[static_cast<std::size_t>(k)] = result_->taps[k];
      measureBandDeviations(std::span<const double>(taps_.data(), static_cast<std::size_t>(result_->tapCount)),
                            requirement_.type, requirement_.bands, requirement_.fs, deviations_);
      return result_->status == DesignStatus::Converged;
    }
    spec_.numtaps = length;
    last_ = designExtended(spec_, designOptions_);
    // Stays set for the rest of the search; search() looks at it after both parities are done.
    if (last_.status == DesignStatus::OutOfMemory) outOfMemory_ = true;
    // A count that differs from the bands is treated as a failed design, since deviations_ is
    // indexed by band.
    if (!last_.hasTaps() || last_.bandDeviations.size() != deviations_.size()) return false;
    deviations_ = last_.bandDeviations;
    return last_.converged();
  }

  // Each length is designed at most once here; later questions are answered from verdict_.
  bool meets(std::int32_t length) {
    signed char& verdict = verdict_[static_cast<std::size_t>(length)];
    if (verdict != 0) return verdict > 0;
    const bool converged = design(length);
    // Separate from converged: a design that has taps but did not converge fails, yet still counts
    // towards the closest miss.
    bool designed = options_.exact ? result_->tapCount > 0 : last_.hasTaps();
    double ratio = 0.0;
    for (std::size_t b = 0; designed && b < deviations_.size(); ++b) {
      // The worst band decides. Deviations of 0.012 and 0.0005 against limits of 0.01 and 0.001
      // give 1.2 and 0.5, so the ratio is 1.2.
      const double r = deviations_[b] / requirement_.maxDeviation[b];
      // A NaN would lose every comparison and go unnoticed, so it is turned into infinity, which
      // no later band can lower.
      ratio = std::isnan(r) || r > ratio ? (std::isnan(r) ? INFINITY : r) : ratio;
    }
    // The first design with taps is taken even at an infinite ratio; after that only a smaller
    // ratio replaces it, whichever parity it comes from.
    if (designed && (bestLength_ == 0 || ratio < bestRatio_)) {
      bestRatio_ = ratio, bestLength_ = length, bestDeviations_ = deviations_;
    }
    lastRatio_ = designed ? ratio : INFINITY;
    // A deviation exactly at its limit passes.
    const bool ok = converged && designed && ratio <= 1.0;
    verdict = ok ? 1 : -1;
    return ok;
  }

  // Held by reference, so the requirement and the options must outlive the Search.
  const LengthRequirement& requirement_;
  const LengthSearchOptions& options_;
  std::vector<signed char> verdict_;  // per length: 0 not designed, 1 meets, -1 fails
  std::unique_ptr<DesignRequest> request_;
  std::unique_ptr<DesignResult> result_;
  std::vector<double> taps_;
  FilterSpec spec_;
  DesignOptions designOptions_;
  Design last_;
  std::vector<double> deviations_;
  bool outOfMemory_ = false;
  double bestRatio_ = INFINITY;
  double lastRatio_ = INFINITY;  // of the length meets() last designed
  std::int32_t stalledAt_ = 0;   // the length at which longer designs stopped improving
  std::int32_t bestLength_ = 0;
  std::vector<double> bestDeviations_;
};

// The lengths of one parity from the path's shortest up to `longest`; on
// the exact path only those whose grid the engine holds at this density
// (a bandpass filter of N taps has (N + 1) div 2 cosines, and their product
// with the density is limited to 3300).
LengthRange lengthRange(bool odd, std::int32_t longest, const LengthSearchOptions& options, FilterType type) {
  // For longest = 100, the odd range ends at 99 and the even one at 100.
  std::int32_t last = longest % 2 == (odd ? 1 : 0) ? longest : longest - 1;
  if (options.exact) {
    const std::int32_t density = options.gridDensity <= 0 ? defaultGridDensity : options.gridDensity;
    // Rounded down so the product stays within 3300: density 16 allows 206 cosines, so multiband
    // lengths end at 411 (odd) or 412 (even) and odd antisymmetric ones at 413. A density above
    // 3300 allows none, which leaves the range empty.
    const std::int32_t cosineLimit = 3300 / density;
    // Odd bandpass lengths have one cosine more than half the length.
    const std::int32_t byGrid =
        odd ? (type == FilterType::Multiband ? 2 * cosineLimit - 1 : 2 * cosineLimit + 1) : 2 * cosineLimit;
    if (byGrid < last) last = byGrid;
  }
  return LengthRange{odd ? 3 : 4, last};
}

std::string deviationsText(const std::vector<double>& deviations) {
  std::string text;
  for (std::size_t b = 0; b < deviations.size(); ++b) text += (b ? ", " : "") + shortestNumberText(deviations[b]);
  return text;
}

// The cheap refusals come first, so no design is run and no Search storage is taken for a request
// that cannot succeed.
MinimumLength search(const LengthRequirement& requirement, const LengthSearchOptions& options) {
  MinimumLength found;
  // Bands that share an edge are accepted on the extended path only.
  found.message = requirementProblem(requirement, options.exact, !options.exact);
  if (!found.message.empty()) return found;
  const std::int32_t pathLongest = options.exact ? maxFilterLength : extendedMaxTaps;
  // Zero, a negative value or one beyond the path's own limit all mean the path's limit.
  const std::int32_t longest = options.longest > 0 && options.longest < pathLongest ? options.longest : pathLongest;
  if (!options.exact && options.gridDensity < extendedMinGridDensity) {
    found.message =
        "grid density " + std::to_string(options.gridDensity) + " is below " + std::to_string(extendedMinGridDensity);
    return found;
  }
  const std::vector<Band>& bands = requirement.bands;

  // What no length can meet, refused at once.
  double largestGain = 0.0;
  for (const Band& band : bands) {
    // For constant and linear bands the largest magnitude lies at an edge; a band function is
    // sampled at these three points.
    for (const double f : {band.lower, 0.5 * (band.lower + band.upper), band.upper}) {
      const double gain = std::fabs(desiredGain(band, requirement.type, f));
      largestGain = gain > largestGain ? gain : largestGain;
    }
  }
  for (std::size_t b = 0; b < bands.size(); ++b) {
    // With a largest gain of 1, a limit of 1e-13 is refused.
    if (requirement.maxDeviation[b] < smallestRelativeDeviation * largestGain) {
      found.message = "band " + std::to_string(b) + ": maximum deviation " +
                      shortestNumberText(requirement.maxDeviation[b]) + " is below 1e-12 of the largest desired gain " +
                      shortestNumberText(largestGain) + ": rounding, not the length, decides it";
      return found;
    }
    if (b > 0 && bands[b].lower == bands[b - 1].upper) {
      const double jump = std::fabs(desiredGain(bands[b - 1], requirement.type, bands[b].lower) -
                                    desiredGain(bands[b], requirement.type, bands[b].lower));
      // One amplitude has to serve both bands at the shared edge, so the gains may differ by no
      // more than the sum of the limits. Gains of 1 and 0.9 with limits 0.04 and 0.05 are refused,
      // as 0.1 exceeds 0.09.
      if (jump > requirement.maxDeviation[b - 1] + requirement.maxDeviation[b]) {
        found.message = "bands " + std::to_string(b - 1) + " and " + std::to_string(b) + " touch at " +
                        shortestNumberText(bands[b].lower) + " with desired gains " + shortestNumberText(jump) +
                        " apart, more than their two deviations allow: adjacent bands need a transition gap";
        return found;
      }
    }
  }
  bool searchOdd = options.parity != LengthParity::Even;
  bool searchEven = options.parity != LengthParity::Odd;
  const ForcedZero oddForced = bandForcedToZero(requirement, true);
  const ForcedZero evenForced = bandForcedToZero(requirement, false);
  if (oddForced.band >= 0) searchOdd = false;
  if (evenForced.band >= 0) searchEven = false;
  if (!searchOdd && !searchEven) {
    // The parity asked for (or the last one left) and why it cannot be.
    const bool even =
        options.parity == LengthParity::Even || (options.parity == LengthParity::Any && oddForced.band < 0);
    // When either parity was allowed and both are forced to zero, the odd case is reported here
    // and the even one is appended below.
    const ForcedZero& forced = even ? evenForced : oddForced;
    found.status = LengthStatus::NoLength;
    found.message = std::string("no ") + (even ? "even" : "odd") +
                    " length can meet it: " + (even ? "an even" : "an odd") + " length forces zero gain at " +
                    shortestNumberText(forced.frequency) + ", where band " + std::to_string(forced.band) +
                    " wants more than its deviation allows";
    if (options.parity == LengthParity::Any) {
      found.message += ", and " + std::string(even ? "an odd" : "an even") + " length at " +
                       shortestNumberText((even ? oddForced : evenForced).frequency) + ", in band " +
                       std::to_string((even ? oddForced : evenForced).band);
    }
    return found;
  }

  // Antisymmetric types have no length formula here and climb from the shortest length.
  std::int32_t start = 3;
  if (requirement.type == FilterType::Multiband) {
    // The estimate as a starting point: touching bands add nothing, and the
    // deviations are clamped into the formula's range.
    long double estimate = 3.0L;
    for (std::size_t b = 0; b + 1 < bands.size(); ++b) {
      const double below = desiredGain(bands[b], requirement.type, bands[b].upper);
      const double above = desiredGain(bands[b + 1], requirement.type, bands[b + 1].lower);
      const long double step = std::fabs(static_cast<long double>(below) - above);
      const long double width = (static_cast<long double>(bands[b + 1].lower) - bands[b].upper) / requirement.fs;
      if (step == 0.0L || !(width > 0.0L)) continue;
      // Clamping is good enough here because the result only chooses where the search begins.
      auto scaled = [&](std::size_t k) {
        const long double d = requirement.maxDeviation[k] / step;
        return d < estimateSmallestDeviation  ? estimateSmallestDeviation
               : d > estimateLargestDeviation ? estimateLargestDeviation
                                              : d;
      };
      const std::size_t pass = below > above ? b : b + 1;
      const long double length = herrmannLength(scaled(pass), scaled(pass == b ? b + 1 : b), width);
      if (length > estimate) estimate = length;
    }
    // The formula is approximate, so an estimate somewhat too long is still tried. With longest =
    // 100, an estimate of 150 starts the search at 100, while 250 is refused outright.
    if (!(estimate <= 2.0L * longest)) {
      found.status = LengthStatus::NoLength;
      found.message = "the length formula estimates " + shortestNumberText(static_cast<double>(std::ceil(estimate))) +
                      " taps, far beyond the longest of " + std::to_string(longest);
      return found;
    }
    start = estimate > longest ? longest : truncate32(std::ceil(estimate));
  }

  const LengthRange oddRange = lengthRange(true, longest, options, requirement.type);
  const LengthRange evenRange = lengthRange(false, longest, options, requirement.type);
  // A parity counts only if it is still wanted and its range holds at least one length.
  if (!(searchOdd && oddRange.first <= oddRange.last) && !(searchEven && evenRange.first <= evenRange.last)) {
    found.message = "no length of " +
                    std::string(searchOdd && searchEven ? "either parity"
                                : searchOdd             ? "odd parity"
                                                        : "even parity") +
                    " up to " + std::to_string(longest) + " can be designed" +
                    (options.exact ? " at grid density " + std::to_string(options.gridDensity) +
                                         " (the number of cosines times the density is limited to 3300)"
                                   : "");
    return found;
  }
  Search lengths(requirement, options, longest);
  // The parities are searched apart because their forced zeros differ, so a length that meets says
  // little about its neighbour. A result of 0 means none was found.
  const std::int32_t oddBest = searchOdd ? lengths.smallestMeeting(oddRange, start) : 0;
  const std::int32_t evenBest = searchEven ? lengths.smallestMeeting(evenRange, start) : 0;
  const std::int32_t best = oddBest == 0 ? evenBest : (evenBest == 0 || oddBest < evenBest ? oddBest : evenBest);
  // Has to come before best is used: a design that ran out of memory was recorded as a failing
  // length, so the shortest success may be wrong.
  if (lengths.outOfMemory()) {
    found.status = LengthStatus::OutOfMemory;
    found.message = "the working storage of a design could not be allocated";
    return found;
  }
  if (best == 0) {
    found.status = LengthStatus::NoLength;
    // The closest miss over both parities, with its deviations, shows the caller how far the
    // limits were missed.
    found.bestLength = lengths.bestLength();
    found.measuredDeviations = lengths.bestDeviations();
    found.message = "no length up to " + std::to_string(longest) + " meets these deviations";
    if (lengths.stalledAt() > 0) {
      found.message += " (designs stopped improving by " + std::to_string(lengths.stalledAt()) +
                       " taps: rounding, not the length, decides them)";
    }
    if (lengths.bestLength() > 0) {
      found.message += "; the closest, " + std::to_string(lengths.bestLength()) + " taps, reached " +
                       deviationsText(lengths.bestDeviations());
    }
    return found;
  }
  lengths.designInto(best, found);
  found.status = LengthStatus::Found;
  found.message.clear();
  return found;
}

}  // namespace

// Only allocation failures are caught here; an exception of another type, such as one thrown by a
// band function, is not handled at this level.
MinimumLength minimumLength(const LengthRequirement& requirement, const LengthSearchOptions& options) {
  try {
    MaskedRegion masked;
    return search(requirement, options);
  } catch (const std::bad_alloc&) {
    MinimumLength found;
    found.status = LengthStatus::OutOfMemory;
    found.message = "the working storage of the search could not be allocated";
    return found;
  }
}

}  // namespace filterdesign
