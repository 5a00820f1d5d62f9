#pragma once
// The design engine for C++ callers: an exact linear-phase FIR design by the
// Remez exchange, and the taps of the two pulse-shaping generators, with the
// same bits as the programs give for the same answers.
//
// Every call here is a pure function of its request: it owns no global state,
// installs no signal handler, leaves the caller's floating-point environment
// (traps, flags, rounding, x87 precision, MXCSR) as it found it, writes
// nothing to the console and may run on several threads at once. It computes
// in the default environment (exceptions masked, rounding to nearest, x87
// extended precision) whatever the caller has set, so the bits do not depend
// on the caller. Arithmetic faults and math-function errors inside a design
// become its BrokeDownInRounding outcome; no input makes a call trap, crash
// or loop. The results are fixed-capacity records, returned by value; a call
// allocates only its own working storage, once, before it computes, and the
// threads of a large design (below). Link libfilterdesign (the CMake target
// filterdesign::filterdesign, or pkg-config's filterdesign) and include
// <filterdesign/filter_design.h>; filterdesign(3) describes every call.
//
//   filterdesign::DesignRequest request;
//   request.filterLength = 32;
//   request.bandCount = 2;
//   const double edges[] = {0, 1000, 1500, 4000};  // Hz
//   std::copy(edges, edges + 4, request.edges);
//   request.desired[0] = 1, request.desired[1] = 0;
//   request.weights[0] = 1, request.weights[1] = 10;
//   request.samplingFrequency = 8000;
//   const filterdesign::DesignResult result = filterdesign::designFilter(request);
//   if (result.status == filterdesign::DesignStatus::Converged) use(result.taps, result.tapCount);
#include <cstdint>

namespace filterdesign {

inline constexpr std::int32_t maxFilterLength = 400;
inline constexpr std::int32_t maxBands = 10;
inline constexpr std::int32_t defaultGridDensity = 16;
inline constexpr std::int32_t defaultIterationLimit = 25;  // what the programs use
inline constexpr std::int32_t maxIterationLimit = 1000;
inline constexpr std::int32_t maxExtremalPoints = maxFilterLength / 2 + 1;

enum class FilterType : std::int32_t { Multiband = 1, Differentiator = 2, Hilbert = 3 };

// The answers of a firdesign dialogue, as a caller would type them. They are
// stored as the dialogue stores them: desired values and weights rounded to
// 32-bit reals (a Hilbert magnitude negated), each edge divided by the
// sampling frequency into a 64-bit fraction, which must lie in 0 to 0.5. The
// order of the edges is not checked; the design's outcomes answer for a bad
// one.
struct DesignRequest {
  std::int32_t filterLength = 0;  // taps, 3 to 400
  FilterType type = FilterType::Multiband;
  std::int32_t bandCount = 0;                           // 1 to 10
  double edges[2 * maxBands] = {};                      // Hz: lower and upper edge of band b at [2b], [2b+1]
  double desired[maxBands] = {};                        // per band: value, slope (gain per Hz) or Hilbert magnitude
  double weights[maxBands] = {};                        // per band
  std::int32_t gridDensity = defaultGridDensity;        // 0 or less becomes 16
  double samplingFrequency = 1.0;                       // Hz
  std::int32_t iterationLimit = defaultIterationLimit;  // 1 to maxIterationLimit; the programs' is 25
};

// How a design call ended. The first three leave a design (taps and all);
// the others leave none and carry the text the program would show.
// InvalidRequest carries the dialogue's message for the first answer it
// refuses, in its order: "FILTER LENGTH MUST BE GREATER THAN 0", "FILTER
// LENGTH MUST BE AT LEAST 3", "FILTER LENGTH TOO LARGE. MUST BE LESS THAN
// 400", "NUMBER OF BANDS MUST BE GREATER THAN 0", "NUMBER OF BANDS MUST NOT
// EXCEED 10", "TYPE MUST BE 1, 2, OR 3", the out-of-bounds record of the
// first bad edge ("EDGE(   3)=    .62500  OUT OF BOUNDS"; a NaN edge shows
// asterisks), the program's two capacity lines as one ("FILTER LENGTH*GRID
// DENSITY too large. Array dimensions exceeded.", for cosineCount x
// gridDensity above 3300); and for what no typed answer gives: "DESIRED
// VALUE OF BAND b IS NOT A FINITE 32-BIT REAL", "WEIGHT OF BAND b IS NOT A
// FINITE 32-BIT REAL", "ITERATION LIMIT MUST BE 1 TO 1000".
enum class DesignStatus : std::int32_t {
  Converged,         // no extremal point moved
  IterationLimit,    // the limit was reached; the taps are of its last iteration
  DeviationStalled,  // the deviation stopped growing (the program's failure-to-converge notice)
  TooFewGridPoints,
  GridSpacingBelowPrecision,
  SymmetryFactorZero,
  ZeroWeight,
  BrokeDownInRounding,
  InvalidRequest,  // refused before any computation, as the dialogue refuses it
  // Outcomes of the extended path (extended_design.h) only.
  GapAboveTolerance,  // the exchange stopped with a certificate gap above the tolerance; taps kept
  ForcedZero,         // a band wants gain where the length's symmetry forces 0
  OutOfMemory,        // the working storage could not be allocated
};

// The outcome's name in lower case with underscores ("converged",
// "iteration_limit", "gap_above_tolerance", ...), as the Python module
// reports it.
const char* to_string(DesignStatus status);
// (Should the working storage not be available, the call ends as
// BrokeDownInRounding with "NOT ENOUGH MEMORY FOR THE DESIGN".)

struct DesignResult {
  DesignStatus status = DesignStatus::InvalidRequest;
  // For a status without a design: the program's message without its
  // leading " ERROR -- " (e.g. "THE BANDS GIVE TOO FEW GRID POINTS FOR THIS
  // FILTER LENGTH"); an empty string otherwise.
  char message[128] = {};

  // The design; all zero for a status without one.
  std::int32_t tapCount = 0;
  float taps[maxFilterLength] = {};  // all N taps, as the coefficient file holds them
  double deviation = 0.0;            // final deviation, >= 0
  std::int32_t bandCount = 0;
  // As the listing's band table computes them: deviation / weight, and for
  // a multiband filter 20 log10(that + desired value). Where the listing
  // would meet a math error (a weight of 0 in a band the design never
  // visited, a sum of 0 or below) the value is the IEEE one (inf, -inf,
  // NaN) and the design stands.
  float bandDeviation[maxBands] = {};
  float bandDeviationDb[maxBands] = {};                // multiband filters only; 0 otherwise
  std::int32_t extremalCount = 0;                      // cosineCount + 1
  double extremalFrequencies[maxExtremalPoints] = {};  // Hz, ascending within each band
  // The exchange iterations that formed a deviation, each with the signed
  // value its console line shows (a Hilbert transformer's have the opposite
  // sign of its deviation); also kept when the design ends without one,
  // up to the last line the program would show.
  std::int32_t iterationCount = 0;
  double iterationDeviations[maxIterationLimit] = {};
};

class DesignPool;  // extended_design.h: worker threads shared by many calls

// Where a design's sweeps (the exchange's error sweeps, its Lagrange
// weights, the coefficient recovery's cosines) run. The bits are the same
// whatever is chosen.
struct ExecutionOptions {
  // A pool shared with other calls, from any threads: its threads help
  // this call's sweeps when idle, and the calling thread always works on its
  // own. The caller owns it and keeps it alive during the call. `threads`
  // is not used then.
  DesignPool* pool = nullptr;
  // Without a pool: threads of the call's own, started only for a sweep
  // large enough to use them and ended before the call returns; 0 or 1 runs
  // everything on the calling thread (as DesignOptions::threads does), n
  // puts at most n threads on a sweep, the caller among them.
  std::int32_t threads = 0;
};

// Designs one filter. Never throws, never stops the process. A large design
// puts the exchange's error sweeps on threads of its own, as many as the
// process may run on (or FIRDESIGN_THREADS, 1 for none), which end before
// it returns; the bits are the same at any number of threads.
//
// Stack: a call needs at most designStackBytes of the calling thread's
// stack beyond the DesignResult it returns (sizeof(DesignResult), about
// 11.6 KB, which the caller holds where it likes; `new DesignResult(
// designFilter(request))` puts it on the heap). Its working storage (about
// 1 MB, most of it touched only by long designs) is allocated on the heap,
// once, when the call starts.
DesignResult designFilter(const DesignRequest& request);

// The same on the pool or the threads that `execution` names.
DesignResult designFilter(const DesignRequest& request, const ExecutionOptions& execution);

inline constexpr std::int32_t designStackBytes = 16 * 1024;

// The generators' answers. FS and ALPHA are rounded to 32-bit reals as the
// generators' dialogue stores them; refused as the dialogue refuses them:
// FS not above 0, M not above 0 or above 512, L below 0, ALPHA outside 0 to
// 1, M * L above 512 (and an FS no 32-bit real holds).
struct PulseRequest {
  double FS = 0.0;     // symbol rate, Hz, > 0
  std::int32_t M = 0;  // samples per baud, 1 to 512
  std::int32_t L = 0;  // truncation limit in symbol periods, >= 0, M * L <= 512
  double ALPHA = 0.0;  // excess bandwidth factor, 0 to 1
};

inline constexpr std::int32_t maxPulseTaps = 1025;

struct PulseTaps {
  bool ok = false;
  // When !ok: the generator's refusal without its leading blank (e.g. "M*L
  // MUST BE LESS THAN OR EQUAL TO 512."), or a message beginning
  // "FLOATING-POINT ERROR" where the generator would end with an
  // arithmetic-fault report; nothing else is set then.
  char message[128] = {};
  std::int32_t tapCount = 0;             // 2 M L + 1
  double t[maxPulseTaps] = {};           // symbol periods, at the program's width
  double g[maxPulseTaps] = {};           // taps, at the program's width
  std::int32_t M = 0;                    // subfilter count
  std::int32_t subfilterLength = 0;      // 2 L
  double subfilters[maxPulseTaps] = {};  // row-major M x 2L: subfilter i, coefficient j
};

// The square-root raised-cosine taps of srrcpulse (64-bit values).
PulseTaps squareRootRaisedCosineTaps(const PulseRequest& request);
// The raised-cosine taps of rcpulse (32-bit values, held widened exactly).
PulseTaps raisedCosineTaps(const PulseRequest& request);

}  // namespace filterdesign
