#pragma once
// The desired response and the weight of one band at any frequency of it
// (cycles per sample): a line from the lower to the upper edge, a
// differentiator's slope (gain slope x f, weight / f), or a table of values
// that the caller's functions gave before the exchange began, linear between
// its points. Every value is extended precision.
#include <cstdint>

#include "io/precision.h"

namespace filterdesign::detail::extended {

enum class BandForm : std::int32_t { Line, Slope, Table };

struct BandResponse {
  long double lower = 0.0L;  // edges, cycles per sample
  long double upper = 0.0L;
  BandForm form = BandForm::Line;
  // Line: desired at the edges; Slope: desiredLower is the gain per cycle
  // per sample. The weight of Line; Slope divides it by the frequency.
  long double desiredLower = 0.0L;
  long double desiredUpper = 0.0L;
  long double weight = 1.0L;
  // Table: tableCount ascending frequencies from lower to upper with their
  // desired values and weights.
  const long double* tableFrequency = nullptr;
  const long double* tableDesired = nullptr;
  const long double* tableWeight = nullptr;
  std::int32_t tableCount = 0;
};

struct BandValue {
  long double desired;
  long double weight;
};

// The frequency below which a differentiator's weight stops growing as 1/f
// (the exact path's floor).
inline constexpr long double slopeWeightFloor = 1.0E-5L;

// The line and slope forms at f, without a table. Inline, as bandValueAt:
// the exchange and the dense evaluation ask at every point, and an
// extended real passed to a call goes through memory.
inline BandValue formulaValueAt(const BandResponse& band, long double f) {
  if (band.form == BandForm::Slope) {
    const long double floor = f > slopeWeightFloor ? f : slopeWeightFloor;
    return {band.desiredLower * f, band.weight / floor};
  }
  // A constant band, as the line through equal ends gives it.
  if (band.desiredUpper == band.desiredLower) return {band.desiredLower, band.weight};
  const long double width = band.upper - band.lower;
  const long double t = width > 0.0L ? (f - band.lower) / width : 0.0L;
  return {band.desiredLower + (band.desiredUpper - band.desiredLower) * t, band.weight};
}

// A table band's values at f, clamped outside its points.
BandValue tableValueAt(const BandResponse& band, long double f);

// The band's values at f (lower <= f <= upper; a table clamps outside).
inline BandValue bandValueAt(const BandResponse& band, long double f) {
  return band.form == BandForm::Table ? tableValueAt(band, f) : formulaValueAt(band, f);
}

}  // namespace filterdesign::detail::extended
