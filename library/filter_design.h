#pragma once
// The design engine for C++ callers: an exact linear-phase FIR design by the
// Remez exchange, and the taps of the two pulse-shaping generators, with the
// same bits as the programs give for the same answers.
//
// Every call here is a pure function of its request: it owns no global state,
// installs no signal handler, leaves the caller's floating-point environment
// (traps, flags, rounding) as it found it, writes nothing to the console and
// may run on several threads at once. Arithmetic faults and math-function
// errors inside a design become its BrokeDownInRounding outcome. The results
// are fixed-capacity records; a call allocates only its own working storage,
// once, before it computes.
#include <cstdint>

namespace filterdesign {

inline constexpr std::int32_t maxFilterLength = 400;
inline constexpr std::int32_t maxBands = 10;
inline constexpr std::int32_t defaultGridDensity = 16;
inline constexpr std::int32_t defaultIterationLimit = 25;  // what the programs use
inline constexpr std::int32_t maxIterationLimit = 1000;
inline constexpr std::int32_t maxExtremalPoints = maxFilterLength / 2 + 1;

enum class FilterType : std::int32_t { Multiband = 1, Differentiator = 2, Hilbert = 3 };

// The answers of a firdesign dialogue, as a caller would type them.
struct DesignRequest {
  std::int32_t filterLength = 0;       // taps, 3 to 400
  FilterType type = FilterType::Multiband;
  std::int32_t bandCount = 0;          // 1 to 10
  double edges[2 * maxBands] = {};     // Hz: lower and upper edge of band b at [2b], [2b+1]
  double desired[maxBands] = {};       // per band: value, slope (gain per Hz) or Hilbert magnitude
  double weights[maxBands] = {};       // per band
  std::int32_t gridDensity = defaultGridDensity;  // 0 or less becomes 16
  double samplingFrequency = 1.0;      // Hz
  std::int32_t iterationLimit = defaultIterationLimit;  // 1 to maxIterationLimit
};

// How a design call ended. The first three leave a design (taps and all);
// the others leave none and carry the text the program would show.
enum class DesignStatus : std::int32_t {
  Converged,          // no extremal point moved
  IterationLimit,     // the limit was reached; the taps are of its last iteration
  DeviationStalled,   // the deviation stopped growing (the program's failure-to-converge notice)
  TooFewGridPoints,
  GridSpacingBelowPrecision,
  SymmetryFactorZero,
  ZeroWeight,
  BrokeDownInRounding,
  InvalidRequest,     // refused before any computation, as the dialogue refuses it
};

struct DesignResult {
  DesignStatus status = DesignStatus::InvalidRequest;
  // For a status without a design: the program's message without its
  // leading " ERROR -- " (e.g. "THE BANDS GIVE TOO FEW GRID POINTS FOR THIS
  // FILTER LENGTH"); an empty string otherwise.
  char message[128] = {};

  std::int32_t tapCount = 0;
  float taps[maxFilterLength] = {};      // all N taps, as the coefficient file holds them
  double deviation = 0.0;                // final deviation, >= 0
  std::int32_t bandCount = 0;
  float bandDeviation[maxBands] = {};    // as the listing's band table computes them
  float bandDeviationDb[maxBands] = {};  // multiband filters only; 0 otherwise
  std::int32_t extremalCount = 0;
  double extremalFrequencies[maxExtremalPoints] = {};  // Hz
  std::int32_t iterationCount = 0;
  double iterationDeviations[maxIterationLimit] = {};  // signed, as each console line shows it
};

// Designs one filter. Never throws, never stops the process.
DesignResult designFilter(const DesignRequest& request);

// The generators' answers.
struct PulseRequest {
  double FS = 0.0;     // symbol rate, Hz, > 0
  std::int32_t M = 0;  // samples per baud, 1 to 512
  std::int32_t L = 0;  // truncation limit in symbol periods, >= 0, M * L <= 512
  double ALPHA = 0.0;  // excess bandwidth factor, 0 to 1
};

inline constexpr std::int32_t maxPulseTaps = 1025;

struct PulseTaps {
  bool ok = false;
  char message[128] = {};  // the generator's refusal or fault, when !ok
  std::int32_t tapCount = 0;            // 2 M L + 1
  double t[maxPulseTaps] = {};          // symbol periods, at the program's width
  double g[maxPulseTaps] = {};          // taps, at the program's width
  std::int32_t M = 0;                   // subfilter count
  std::int32_t subfilterLength = 0;     // 2 L
  double subfilters[maxPulseTaps] = {}; // row-major M x 2L: subfilter i, coefficient j
};

// The square-root raised-cosine taps of srrcpulse (64-bit values).
PulseTaps squareRootRaisedCosineTaps(const PulseRequest& request);
// The raised-cosine taps of rcpulse (32-bit values, held widened exactly).
PulseTaps raisedCosineTaps(const PulseRequest& request);

}  // namespace filterdesign
