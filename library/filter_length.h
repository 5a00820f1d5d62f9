#pragma once
// How long a filter must be: the length a requirement needs by formula, and
// the shortest design that meets it, on either design path.
//
// A requirement is a set of bands (the band forms of extended_design.h)
// with the largest deviation |desired(f) - response(f)| allowed in each.
// The calls keep the library's contracts: no exception escapes, the
// caller's floating-point environment is left as it was found, nothing
// global is kept.
//
//   filterdesign::LengthRequirement requirement;
//   requirement.bands = {filterdesign::Band::constant(0, 1000, 1), filterdesign::Band::constant(1500, 4000, 0)};
//   requirement.maxDeviation = {0.01, 0.001};
//   requirement.fs = 8000;
//   const filterdesign::MinimumLength found = filterdesign::minimumLength(requirement);
//   if (found.status == filterdesign::LengthStatus::Found) use(found.design.taps);
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "extended_design.h"
#include "filter_design.h"

namespace filterdesign {

struct LengthRequirement {
  FilterType type = FilterType::Multiband;
  // Ascending, in the units of fs, each with lower < upper; neighbours may
  // touch (share an edge) but not overlap. On the exact path each band is
  // of the constant form.
  std::vector<Band> bands;
  std::vector<double> maxDeviation;  // per band: > 0, finite, absolute (not dB)
  double fs = 1.0;                   // > 0, finite
  // False: band b is weighted with max(maxDeviation) / maxDeviation[b], so
  // that the design spreads its error as the requirement asks. True: the
  // bands' own weights (or weight functions) are used.
  bool weighted = false;
};

// The deviations, relative to the step between two bands' desired values,
// within which the length formula holds.
inline constexpr double estimateSmallestDeviation = 1e-10;
inline constexpr double estimateLargestDeviation = 0.5;

struct LengthEstimate {
  bool ok = false;
  std::string message;      // when !ok: what is wrong, with the band (0-based) and the value
  std::int64_t length = 0;  // >= 3; may exceed what either path designs
};

// Herrmann's estimate for a multiband filter: for each pair of neighbouring
// bands whose desired values differ (at the edges that face each other),
// the length of a lowpass with that transition width and the two bands'
// deviations scaled to a unit step; the largest of these, rounded up, and
// at least 3. Refused: another type, touching bands ("adjacent bands need a
// transition gap"), a scaled deviation outside estimateSmallestDeviation to
// estimateLargestDeviation (the message states the range), and what
// minimumLength refuses. Allocates only its message.
LengthEstimate estimateLength(const LengthRequirement& requirement);

enum class LengthParity : std::int32_t { Any, Odd, Even };

struct LengthSearchOptions {
  bool exact = false;               // true: designFilter (32-bit taps, at most 400); false: designExtended
  std::int32_t gridDensity = 16;    // >= 4 extended; exact: as DesignRequest (lengths beyond its grid not tried)
  std::int32_t iterationLimit = 0;  // 0: the path's default (25 exact, 100 extended)
  double gapTolerance = defaultGapTolerance;  // extended path
  LengthParity parity = LengthParity::Any;
  std::int32_t longest = 0;    // 0: the path's longest (400 exact, 65,535 extended)
  DesignPool* pool = nullptr;  // extended path, as DesignOptions
  std::int32_t threads = 0;
};

enum class LengthStatus : std::int32_t {
  Found,           // design holds the shortest length that meets the requirement
  InvalidRequest,  // refused before any design (message says why)
  NoLength,        // no length up to the longest meets it; bestDeviations are the closest reached
  OutOfMemory,
};

// "found", "invalid_request", "no_length", "out_of_memory".
const char* to_string(LengthStatus status);

struct MinimumLength {
  LengthStatus status = LengthStatus::InvalidRequest;
  std::string message;  // empty for Found
  std::int32_t length = 0;
  // The design at the length found: `design` on the extended path, `exact`
  // on the exact path (null otherwise).
  Design design;
  std::unique_ptr<DesignResult> exact;
  // Found: the design's deviations, measured densely from its taps.
  // NoLength: those of the design that came closest to the requirement
  // (the smallest largest ratio of deviation to limit), at bestLength.
  std::vector<double> measuredDeviations;
  std::int32_t bestLength = 0;
};

// The shortest length whose design converged and whose deviations, measured
// densely from its taps (measureBandDeviations on the exact path, the
// design's own on the extended path), are within maxDeviation in every
// band. Each parity allowed is searched on its own, from the estimate (with
// the deviations clamped into the formula's range; 3 for a differentiator
// or Hilbert transformer): down while two taps fewer still meet it, else up
// in growing steps and then by halving, so that the answer's predecessor of
// the same parity has been designed and fails. It assumes that within one
// parity a longer filter does no worse. Refused at once, as InvalidRequest:
// what designExtended refuses of the bands; a limit below 1e-12 of the
// largest desired gain (rounding would decide it); touching bands whose
// desired gains differ at the shared edge by more than their two limits; a
// parity whose symmetry forces a zero gain where a band wants more than its
// limit, when no other parity is allowed; an estimate beyond the longest
// length. Designs run on the calling thread (or the pool).
MinimumLength minimumLength(const LengthRequirement& requirement, const LengthSearchOptions& options = {});

}  // namespace filterdesign
