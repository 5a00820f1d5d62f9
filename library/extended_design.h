#pragma once
// The extended design path: the Remez exchange freed of the program's
// limits (any length from 3 to 65,535 taps, up to 100 bands, desired
// responses that are constant, linear along a band or any function of
// frequency) and of its 32-bit stores. It computes in extended precision
// throughout, locates every extremum of the error on the continuous bands
// (not only on the grid) and returns, with the 64-bit taps, a certificate of
// how close they are to the best filter of their length.
//
// Same contracts as designFilter: no exception escapes (an allocation
// failure is the OutOfMemory status), the caller's floating-point
// environment is left as it was found, nothing global is kept or written,
// and calls may run on several threads at once. Storage is sized from the
// request and allocated once, before the exchange begins.
//
//   filterdesign::FilterSpec filterSpec;
//   filterSpec.numtaps = 1025;
//   filterSpec.bands = {filterdesign::Band::constant(0, 1.0 / 128, 1),
//                 filterdesign::Band::constant(1.0 / 64, 0.5, 0)};
//   const filterdesign::Design design = filterdesign::designExtended(filterSpec);
//   if (design.converged()) use(design.taps);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filter_design.h"

namespace filterdesign {

inline constexpr std::int32_t extendedMinTaps = 3;
inline constexpr std::int32_t extendedMaxTaps = 65535;
inline constexpr std::int32_t extendedMaxBands = 100;
inline constexpr std::int32_t extendedDefaultGridDensity = 16;
inline constexpr std::int32_t extendedMinGridDensity = 4;
inline constexpr std::int32_t extendedDefaultIterationLimit = 100;
inline constexpr double defaultGapTolerance = 1e-6;

// A function of frequency, in the units of FilterSpec::fs. It is called on
// the calling thread only, before the exchange begins (once per grid point
// and per point of the dense evaluation; between those points the design
// takes it as linear); it must return a finite value (a weight: one above
// 0). A function that throws ends the call as InvalidRequest.
using BandFunction = std::function<double(double frequency)>;

// One band of the requirements. Edges are in the units of fs, 0 <= lower
// < upper <= fs/2. The desired response is desiredLower at the lower edge
// and desiredUpper at the upper edge, linear in between (both equal for a
// constant band), unless desiredFunction is set, which then gives it. For a
// differentiator the constant form (desiredLower == desiredUpper, no
// function) is the slope per unit of fs (desired gain slope * f, f in the
// units of fs, weighted by weight / f, the f below 1e-5 fs taken as 1e-5
// fs), as on the exact path; a pair of unequal values and the function
// give the gain itself. A Hilbert transformer's desired value is the
// magnitude of its response (1 for the usual transformer).
struct Band {
  double lower = 0.0;
  double upper = 0.0;
  double desiredLower = 0.0;
  double desiredUpper = 0.0;
  double weight = 1.0;           // > 0, finite; ignored when weightFunction is set
  BandFunction desiredFunction;  // optional
  BandFunction weightFunction;   // optional; values > 0

  static Band constant(double lower, double upper, double desired, double weight = 1.0) {
    return Band{lower, upper, desired, desired, weight, {}, {}};
  }
  static Band linear(double lower, double upper, double desiredAtLower, double desiredAtUpper, double weight = 1.0) {
    return Band{lower, upper, desiredAtLower, desiredAtUpper, weight, {}, {}};
  }
};

struct FilterSpec {
  std::int32_t numtaps = 0;  // 3 to 65,535; its parity picks the symmetry
  FilterType type = FilterType::Multiband;
  std::vector<Band> bands;  // 1 to 100, ascending; neighbours may share an edge but not overlap
  double fs = 1.0;          // > 0, finite: the unit of every frequency here
};

class DesignPool;

struct DesignOptions {
  // Grid points per cosine over the bands' total width, >= 4, used as
  // given at the full length (the extrema are refined off the grid, so no
  // length needs more); the shorter designs that place the starting
  // reference of a long filter use half of it.
  std::int32_t gridDensity = extendedDefaultGridDensity;
  std::int32_t iterationLimit = extendedDefaultIterationLimit;  // 1 to 100000
  double gapTolerance = defaultGapTolerance;                    // > 0: converged needs gap below it
  // Where the error sweeps run: on this shared pool when given (which may
  // serve many concurrent calls), else on `threads` threads of the call's
  // own (0: the calling thread alone; the exact path's FIRDESIGN_THREADS
  // rule does not apply here).
  DesignPool* pool = nullptr;
  std::int32_t threads = 0;
};

// The proof that comes with a design. No filter of this length can have a
// weighted error below `lower` on the bands (the smallest error magnitude
// at the final reference, whose signs alternate, or, when larger, what a
// shared edge of two bands that want different gains there forces on any
// filter: |D1 - D2| / (1 / W1 + 1 / W2) at that edge); the returned taps reach
// at most `upper` (their largest weighted error over every band, evaluated
// densely and refined at each local maximum). gap = upper / lower - 1,
// except for a design its taps meet exactly: when upper is at most 4
// units of 64-bit rounding (4 x 2^-52) of the largest weighted desired
// gain (a slope band's: its slope times its weight), gap is 0 whatever
// lower is (0 included), and the design is Converged: e.g. one constant
// over every band of an odd-length multiband filter, met by its centre tap,
// or 0 wanted everywhere. A lower bound of 0 otherwise gives an infinite
// gap.
struct Certificate {
  double lower = 0.0;
  double upper = 0.0;
  double gap = 0.0;
};

// The largest gain the filter reaches in the gap between band `gap` and
// band `gap + 1` (0-based), at `frequency` (units of fs). `overshoot` is set
// when that gain exceeds the largest desired gain of the two bands beside it
// by more than their measured deviations.
struct TransitionPeak {
  std::int32_t gap = 0;
  double lowerEdge = 0.0;  // upper edge of band `gap`
  double upperEdge = 0.0;  // lower edge of band `gap + 1`
  double frequency = 0.0;
  double gain = 0.0;  // |response|
  bool overshoot = false;
};

struct Design {
  DesignStatus status = DesignStatus::InvalidRequest;
  // Empty for Converged; otherwise what happened and what to try, in words
  // (for InvalidRequest: the argument, its value in the caller's units and
  // the band, numbered from 1 as in every message here, e.g. "band 2: lower
  // edge 1500 is above its upper edge 1000").
  std::string message;

  std::vector<double> taps;  // numtaps taps; empty for a status without a design
  double deviation = 0.0;    // the exchange's weighted level at its last reference
  Certificate certificate;
  std::vector<double> bandDeviations;           // per band: max |desired - response| on the dense evaluation
  std::vector<double> bandDeviationsDb;         // multiband: 20 log10(deviation + |largest desired|); 0 otherwise
  std::vector<TransitionPeak> transitionPeaks;  // one per gap between bands that do not touch
  // The final reference, units of fs, ascending: cosines + 1 points (of the
  // shorter design when the message says the taps are a shorter one's).
  std::vector<double> extremalFrequencies;
  std::vector<double> iterationDeviations;  // the level reached by each iteration, in order
  std::int32_t iterations = 0;
  std::int32_t gridDensity = 0;  // the density the design used

  // A design whose certificate gap is below the tolerance.
  bool converged() const { return status == DesignStatus::Converged; }
  // True when taps hold a design (converged or not).
  bool hasTaps() const { return !taps.empty(); }
};

// Designs one filter on the extended path. Never throws.
//
// Statuses it returns: Converged; IterationLimit and GapAboveTolerance (taps
// kept, not converged; the message says why: the exchange stopped at the
// limit of its arithmetic, the best error of the length lies below what
// 64-bit taps resolve (the taps are then those of the shortest length that
// reaches that floor, centred, and the certificate's lower bound is 0), or
// the best filter is too large between its bands for 64-bit taps to hold
// its response in them); InvalidRequest (refused before any computation:
// edges, desired values, weights, fs, density, length or band count, or a
// band function that throws or gives a value it may not);
// ForcedZero (a band with a nonzero desired gain contains a point where the
// length's symmetry forces the gain to 0; the message names the point, the
// band and the remedy); TooFewGridPoints (the bands cannot hold the
// reference); BrokeDownInRounding (the exchange could not proceed; no
// non-finite tap is ever returned); OutOfMemory.
Design designExtended(const FilterSpec& filterSpec, const DesignOptions& options = {});

// A pool of worker threads that any number of design calls, from any
// threads, share. It keeps at most threadCount + 1 threads at work, the
// threads of the calls in progress among them: its workers help the calls'
// sweeps only with the threads those calls leave free, and the calling
// thread always works on its own sweep. The owner creates it and must keep
// it alive while calls use it.
class DesignPool {
 public:
  explicit DesignPool(std::int32_t threadCount);  // threads in all, the callers aside; >= 0
  ~DesignPool();
  DesignPool(const DesignPool&) = delete;
  DesignPool& operator=(const DesignPool&) = delete;
  std::int32_t threadCount() const;

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace filterdesign
