#pragma once
// What a filter's taps do, evaluated densely from the taps themselves: the
// response curve the page draws, and for the exact path (whose design
// reports its deviations on the grid only) the deviations and the
// transition-band peaks the extended path reports of itself.
#include <cstdint>
#include <vector>

#include "library/filter_design.h"
#include "web/design_spec.h"

namespace firdesign_web {

struct ResponseCurve {
  std::vector<double> frequencies;  // Hz, 0 to fs/2 inclusive
  std::vector<double> db;           // 20 log10 |H(f)|, at least -400
};

// |H| at `points` (>= 2) evenly spaced frequencies from 0 to fs/2.
ResponseCurve responseCurve(const std::vector<double>& taps, double fs, std::int32_t points);

struct TransitionMeasure {
  std::int32_t gap = 0;  // between band gap and band gap + 1 (0-based)
  double lowerEdge = 0.0;
  double upperEdge = 0.0;
  double frequency = 0.0;
  double gain = 0.0;
  bool overshoot = false;
};

struct DesignMeasure {
  std::vector<double> bandDeviations;  // per band: max | |H| - desired |
  std::vector<TransitionMeasure> transitions;
};

// Measures the taps against the bands of `spec`. Each band and each gap
// between bands is evaluated at spacings of at most fs / (32 N) and at its
// edges.
DesignMeasure measureDesign(const std::vector<double>& taps, const DesignSpec& spec);

// The desired gain of band `band` at f.
double desiredAt(const DesignSpec& spec, const BandSpec& band, double f);

}  // namespace firdesign_web
