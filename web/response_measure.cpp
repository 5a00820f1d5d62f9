/*
 * Measures what a set of taps does in frequency. responseCurve gives a uniform curve in dB from 0
 * to half the sampling rate. measureDesign compares the magnitude with the gain from desiredAt,
 * first inside each band and then in the gaps between bands, where the deviations found in the
 * bands set the limit for an overshoot. Sums run in long double and are narrowed to double at the
 * end.
 */
#include "web/response_measure.h"

#include <cmath>

#include "io/narrowing.h"

namespace firdesign_web {

// The suite's own helpers: the tools' readers and writers, the narrowing rules.
using namespace filterdesign::detail;

using filterdesign::FilterType;

namespace {

// |H(f)| by a direct sum, the phasor e^{-i w n} advanced by one rotation a
// tap, in extended precision (the drift is a few units of the last place
// after 65,535 taps).
double magnitudeAt(const std::vector<double>& taps, double f, double fs) {
  const long double w = 2.0L * 3.14159265358979323846264338327950288L * f / fs;
  const long double c = cosl(w), s = sinl(w);
  // pr and pi are the real and imaginary parts of e^{+i w n}, starting at 1 for n = 0. Subtracting
  // in the sum for im supplies the minus sign of the exponent.
  long double pr = 1.0L, pi = 0.0L, re = 0.0L, im = 0.0L;
  for (const double tap : taps) {
    re += tap * pr;
    im -= tap * pi;
    // The new real part waits in nr because the next line still needs the old pr.
    const long double nr = pr * c - pi * s;
    pi = pr * s + pi * c;
    pr = nr;
  }
  return round64(sqrtl(re * re + im * im));
}

}  // namespace

// points must be at least 2, since points - 1 is a divisor and sets the table's length.
ResponseCurve responseCurve(const std::vector<double>& taps, double fs, std::int32_t points) {
  ResponseCurve curve;
  curve.frequencies.resize(static_cast<std::size_t>(points));
  curve.db.resize(static_cast<std::size_t>(points));
  // Frequency k is k / (points - 1) of fs/2, so tap n turns by pi k n /
  // (points - 1): a whole number of steps of a table of one turn, read
  // without a trigonometric call in the loop.
  const std::size_t steps = 2 * static_cast<std::size_t>(points - 1);
  std::vector<long double> cosine(steps), sine(steps);
  for (std::size_t m = 0; m < steps; ++m) {
    const long double angle =
        3.14159265358979323846264338327950288L * static_cast<long double>(m) / static_cast<long double>(points - 1);
    cosine[m] = cosl(angle);
    sine[m] = sinl(angle);
  }
  for (std::size_t k = 0; k < static_cast<std::size_t>(points); ++k) {
    long double re = 0.0L, im = 0.0L;
    std::size_t index = 0;
    for (const double tap : taps) {
      re += tap * cosine[index];
      im -= tap * sine[index];
      index += k;
      // Keeps index equal to k n modulo one turn. With 5 points the table has 8 steps, and k = 3
      // reads entries 0, 3, 6, 1.
      if (index >= steps) index %= steps;
    }
    curve.frequencies[k] = round64(static_cast<long double>(fs) * static_cast<long double>(k) /
                                   (2.0L * static_cast<long double>(points - 1)));
    const long double magnitude = sqrtl(re * re + im * im);
    // The floor avoids the logarithm of zero and joins the curve smoothly, as 1e-20 is exactly
    // -400 dB.
    curve.db[k] = magnitude > 1e-20L ? round64(20.0L * log10l(magnitude)) : -400.0;
  }
  return curve;
}

// A single value for a differentiator is a slope, so the gain is that value times f. A pair is
// interpolated: gains 1 and 2 at edges 0.1 and 0.3 give 1.5 at 0.2. A band of no width takes its
// lower gain, which avoids dividing by zero.
double desiredAt(const DesignSpec& spec, const BandSpec& band, double f) {
  if (spec.type == FilterType::Differentiator && !band.desiredPair) return std::fabs(band.desiredLower * f);
  if (spec.type == FilterType::Hilbert) return std::fabs(band.desiredLower);
  if (!band.desiredPair || band.upper <= band.lower) return std::fabs(band.desiredLower);
  const double t = (f - band.lower) / (band.upper - band.lower);
  return std::fabs(band.desiredLower + t * (band.desiredUpper - band.desiredLower));
}

DesignMeasure measureDesign(const std::vector<double>& taps, const DesignSpec& spec) {
  DesignMeasure measure;
  // The grid has 32 points for each fs / taps. With 64 taps and fs = 1 the spacing is 1/2048, so a
  // band from 0 to 0.25 gets 512 intervals.
  const double spacing = spec.fs / (32.0 * static_cast<double>(taps.size() < 1 ? 1 : taps.size()));
  for (const BandSpec& band : spec.bands) {
    double deviation = 0.0;
    const double width = band.upper - band.lower;
    const std::size_t intervals = width > 0.0 ? static_cast<std::size_t>(std::ceil(width / spacing)) : 0;
    for (std::size_t k = 0; k <= intervals; ++k) {
      const double f =
          k == intervals ? band.upper : band.lower + width * static_cast<double>(k) / static_cast<double>(intervals);
      const double error = std::fabs(magnitudeAt(taps, f, spec.fs) - desiredAt(spec, band, f));
      deviation = std::fmax(deviation, error);
    }
    measure.bandDeviations.push_back(deviation);
  }

  for (std::size_t b = 0; b + 1 < spec.bands.size(); ++b) {
    const BandSpec& left = spec.bands[b];
    const BandSpec& right = spec.bands[b + 1];
    // Bands that touch or overlap have no gap and get no entry, so peak.gap is what ties an entry
    // to its pair of bands.
    if (!(right.lower > left.upper)) continue;
    TransitionMeasure peak;
    peak.gap = static_cast<std::int32_t>(b);
    peak.lowerEdge = left.upper;
    peak.upperEdge = right.lower;
    const double width = right.lower - left.upper;
    const std::size_t intervals = static_cast<std::size_t>(std::ceil(width / spacing));
    for (std::size_t k = 0; k <= intervals; ++k) {
      const double f = left.upper + width * static_cast<double>(k) / static_cast<double>(intervals);
      const double gain = magnitudeAt(taps, f, spec.fs);
      if (gain > peak.gain) peak.gain = gain, peak.frequency = f;
    }
    // The gain wanted in a band is the size of a straight line, so its maximum lies at an edge and
    // the four edges suffice.
    const double desired =
        std::fmax(std::fmax(desiredAt(spec, left, left.upper), desiredAt(spec, left, left.lower)),
                  std::fmax(desiredAt(spec, right, right.lower), desiredAt(spec, right, right.upper)));
    const double allowed = std::fmax(measure.bandDeviations[b], measure.bandDeviations[b + 1]);
    // For gains 1 and 0 with deviations 0.01 and 0.02, a peak above 1.02 counts as overshoot.
    peak.overshoot = peak.gain > desired + allowed;
    measure.transitions.push_back(peak);
  }
  return measure;
}

}  // namespace firdesign_web
