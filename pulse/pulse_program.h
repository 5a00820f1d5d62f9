#pragma once
// What distinguishes the two pulse generators: the pulse they sample, the
// width at which they store their reals, their prompts and unit numbers, and
// the two extras of the raised-cosine response table. Everything else of
// the generators is shared and reads this record.
#include <cstdint>

#include "io/precision.h"

namespace filterdesign::detail {

// The pulse a generator samples; it also decides how the window and the
// response phase are formed, since the two programs order those differently.
enum class PulseShape : std::uint8_t { RootRaisedCosine, RaisedCosine };

// The width of the stored reals: T, t/T, the taps, the response sums and
// the dB values.
enum class RealWidth : std::uint8_t { Bits32, Bits64 };

struct PulseProgram {
  PulseShape shape;
  RealWidth width;

  const char* listFilePrompt;
  const char* subfilterFilePrompt;
  const char* responseFilePrompt;
  const char* symbolRatePrompt;
  const char* samplesPerBaudPrompt;
  const char* truncationLimitPrompt;
  const char* excessBandwidthPrompt;

  int listUnit;
  int subfilterUnit;
  int responseUnit;

  // Added to half the sample rate when the number of response points is
  // formed (0 or 1.0 Hz).
  long double topFrequencyExtra;
  // Smallest magnitude whose logarithm is taken; 0 means none, so an exactly
  // zero response is the logarithm's singularity.
  long double magnitudeFloor;
};

extern const PulseProgram rootRaisedCosineProgram;  // srrcpulse
extern const PulseProgram raisedCosineProgram;      // rcpulse

// Rounds a value to the given width and widens it back exactly.
long double storeAtWidth(RealWidth width, long double x);

}  // namespace filterdesign::detail
