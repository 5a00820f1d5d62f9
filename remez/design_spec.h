#pragma once
// Every answer of the firdesign dialogue, in the order asked, and the
// band-width sum. Arrays are indexed from 1 (slot 0 unused) like the bands
// and edges they hold.
#include <cstdint>

#include "io/precision.h"

namespace filterdesign::detail {

inline constexpr std::int32_t maxFilterLength = 400;
inline constexpr std::int32_t defaultGridDensity = 16;
inline constexpr std::int32_t maxBands = 10;

struct DesignSpec;

// Only "Y" and "y" mean yes; every other answer, a blank line included, is no.
inline bool isYes(char answer) { return answer == 'Y' || answer == 'y'; }
// The plot-scale answer: "L" or "l" is the linear scale, "D" or "d" the dB scale.
inline bool isLinearScale(char plotScale) { return plotScale == 'L' || plotScale == 'l'; }
inline bool isDbScale(char plotScale) { return plotScale == 'D' || plotScale == 'd'; }

// The dialogue's objections to the filter length, type and band count, in
// the order they are checked.
enum class FilterNumbersObjection {
  None,
  LengthZero,
  LengthBelowThree,
  LengthAboveMaximum,
  NoBands,
  TooManyBands,
  UnknownType,
};

// The first objection to the four numbers of the filter question.
FilterNumbersObjection filterNumbersObjection(std::int32_t filterLength, std::int32_t filterType,
                                              std::int32_t bandCount);

// The text of an objection without the dialogue's leading " ERROR -- " (for
// example "FILTER LENGTH MUST BE AT LEAST 3"); nullptr for None.
const char* filterNumbersObjectionText(FilterNumbersObjection objection);

// An edge in Hz as a fraction of the sampling frequency: divided in extended
// precision and stored in 64 bits.
double normalizedEdge(double hz, double samplingFrequency);

// The sum of the widths of the bands EDGE(1..2 bandCount), each difference
// added to the running sum in extended precision and stored in 64 bits.
double sumBandWidths(const double* EDGE, std::int32_t bandCount);

struct DesignSpec {
  char listingFileName[60];
  char coefficientFileName[60];  // later reused for the response file name
  char plotScale;                // 'L', 'l', 'D' or 'd'
  double samplingFrequency;      // Hz
  float FSTART;                  // fraction of samplingFrequency once entered
  float FSTOP;
  std::int32_t filterLength;
  std::int32_t filterType;  // 1 bandpass, 2 differentiator, 3 Hilbert; 0 until asked
  std::int32_t bandCount;   // 1..maxBands
  std::int32_t gridDensity;
  double EDGE[2 * maxBands + 1];      // EDGE[1..2*bandCount]: normalized 0..0.5, Hz after the listing
  char userAmplitude;                 // 'Y'/'y' selects the user amplitude hook
  char userWeighting;                 // 'Y'/'y' selects the user weighting hook
  float desiredValues[maxBands + 1];  // per band; Hilbert magnitudes held negated
  float WT[maxBands + 1];             // per band, as entered
  double totalBandWidth;              // sum of band widths, normalized
};

}  // namespace filterdesign::detail
