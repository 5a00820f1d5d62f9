// The response of taps: a blocked rotation for the complex response, a
// three-term recurrence for the linear-phase amplitude, and the dense
// evaluation of each band's deviation.
#include "library/frequency_response.h"

#include <cmath>

#include "io/narrowing.h"
#include "remez/fault_flags.h"

namespace filterdesign {

using namespace detail;

namespace {

const long double pi = 3.141592653589793238462643383279502884L;

// exp(-2 pi i t) for t in turns, reduced to one turn first so that the sine
// and cosine see an argument of at most pi.
std::complex<long double> turn(long double t) {
  const long double reduced = t - std::nearbyint(t);
  return {std::cos(2.0L * pi * reduced), -std::sin(2.0L * pi * reduced)};
}

bool allFinite(std::span<const double> values) {
  for (double value : values) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

// The desired response of a band at f, as measureBandDeviations reads it.
long double desiredAt(const Band& band, FilterType type, double f) {
  if (band.desiredFunction) return band.desiredFunction(f);
  if (band.desiredLower == band.desiredUpper) {
    if (type == FilterType::Differentiator) return static_cast<long double>(band.desiredLower) * f;
    return band.desiredLower;
  }
  if (!(band.upper > band.lower)) return band.desiredLower;
  const long double position =
      (static_cast<long double>(f) - band.lower) / (static_cast<long double>(band.upper) - band.lower);
  return band.desiredLower + (static_cast<long double>(band.desiredUpper) - band.desiredLower) * position;
}

struct Measure {
  std::span<const double> taps;
  bool antisymmetric;
  FilterType type;
  double fs;
  long double orientation;  // +1 or -1: the sign of the amplitude against the desired response

  long double error(const Band& band, double f) const {
    return std::fabs(desiredAt(band, type, f) - orientation * linearPhaseAmplitude(taps, antisymmetric, f, fs));
  }
};

// The largest error near a grid maximum m between its neighbours a and b,
// by parabolic interpolation through the best point and its neighbours,
// with a golden-section step into the larger side whenever the parabola's
// vertex is unusable (a safeguarded search in the manner of Brent's).
// Ripples crowd near band edges, where the grid may hold only two or three
// points per ripple and a single parabola would land off the peak.
long double refinedMaximum(const Measure& measure, const Band& band, long double a, long double m, long double b,
                           long double ea, long double em, long double eb, long double best) {
  const long double golden = 0.3819660112501051518L;  // 1 - 1/phi
  const long double span = b - a;
  for (int step = 0; step < 12 && b - a > 1e-6L * span; ++step) {
    const long double left = (m - a) * (em - eb);
    const long double right = (m - b) * (em - ea);
    const long double denominator = left - right;
    long double x = denominator != 0.0L ? m - 0.5L * ((m - a) * left - (m - b) * right) / denominator : m;
    const long double guard = 1e-3L * (b - a);
    if (!(x > a + guard && x < b - guard) || std::fabs(x - m) < guard) {
      x = m - a > b - m ? m - golden * (m - a) : m + golden * (b - m);
    }
    const long double ex = measure.error(band, round64(x));
    if (ex > best) best = ex;
    // The next three points: the best of a, x, m, b with its neighbours.
    if (x < m) {
      if (ex > em) {
        b = m, eb = em, m = x, em = ex;
      } else {
        a = x, ea = ex;
      }
    } else {
      if (ex > em) {
        a = m, ea = em, m = x, em = ex;
      } else {
        b = x, eb = ex;
      }
    }
  }
  return best;
}

// One band's largest error: its edges and `points` evenly spaced points,
// each local maximum of the grid refined.
long double bandMaximum(const Measure& measure, const Band& band, std::int64_t points) {
  const long double lower = band.lower;
  const long double width = static_cast<long double>(band.upper) - band.lower;
  if (!(width > 0.0L)) return measure.error(band, band.lower);
  long double best = 0.0L;
  long double before = -1.0L, middle = -1.0L;  // errors at the two previous points
  auto at = [&](std::int64_t k) {
    return k == points ? static_cast<long double>(band.upper) : lower + width * static_cast<long double>(k) / points;
  };
  for (std::int64_t k = 0; k <= points; ++k) {
    const long double e = measure.error(band, round64(at(k)));
    if (e > best) best = e;
    if (k >= 2 && middle >= before && middle >= e) {
      best = refinedMaximum(measure, band, at(k - 2), at(k - 1), at(k), before, middle, e, best);
    }
    before = middle, middle = e;
  }
  return best;
}

}  // namespace

bool frequencyResponse(std::span<const double> taps, std::span<const double> frequencies, double fs,
                       std::span<std::complex<double>> response) {
  if (frequencies.size() != response.size() || !std::isfinite(fs) || !(fs > 0.0)) return false;
  if (!allFinite(taps) || !allFinite(frequencies)) return false;
  MaskedRegion masked;
  constexpr std::size_t block = 64;  // terms per exact restart of the rotation
  for (std::size_t i = 0; i < frequencies.size(); ++i) {
    const long double x = static_cast<long double>(frequencies[i]) / fs;
    const long double step = x - std::nearbyint(x);
    const std::complex<long double> rotation = turn(step);
    std::complex<long double> sum = 0.0L;
    for (std::size_t first = 0; first < taps.size(); first += block) {
      std::complex<long double> w = turn(step * static_cast<long double>(first));
      const std::size_t last = first + block < taps.size() ? first + block : taps.size();
      for (std::size_t n = first; n < last; ++n) {
        sum += static_cast<long double>(taps[n]) * w;
        w *= rotation;
      }
    }
    response[i] = {round64(sum.real()), round64(sum.imag())};
  }
  return true;
}

double linearPhaseAmplitude(std::span<const double> taps, bool antisymmetric, double frequency, double fs) {
  const std::size_t count = taps.size();
  if (count == 0) return 0.0;
  const long double omega = 2.0L * pi * (static_cast<long double>(frequency) / fs);
  // The cosine and sines in double: their rounding (1e-16) is far below any
  // deviation the evaluation is asked about, and the long double functions
  // would cost most of a dense evaluation's time.
  const double w = round64(omega);
  const long double twoCos = 2.0L * std::cos(w);
  const bool odd = count % 2 == 1;
  const std::size_t half = count / 2;  // terms of the sum
  // t[k] = cos(k w) or sin(k w) (odd length), cos((k - 1/2) w) or
  // sin((k - 1/2) w) (even length); every one obeys
  // t[k + 1] = 2 cos(w) t[k] - t[k - 1].
  long double previous, current;
  if (odd) {
    previous = antisymmetric ? 0.0L : 1.0L;
    current = antisymmetric ? std::sin(w) : twoCos / 2.0L;
  } else {
    previous = antisymmetric ? -std::sin(w / 2.0) : std::cos(w / 2.0);
    current = -previous * (antisymmetric ? 1.0L : -1.0L);
  }
  long double sum = odd && !antisymmetric ? static_cast<long double>(taps[half]) : 0.0L;
  const std::size_t centre = odd ? half : half;  // taps[centre - k] pairs with t[k]
  for (std::size_t k = 1; k <= half; ++k) {
    sum += 2.0L * taps[centre - k] * current;
    const long double next = twoCos * current - previous;
    previous = current, current = next;
  }
  return round64(sum);
}

bool measureBandDeviations(std::span<const double> taps, FilterType type, std::span<const Band> bands, double fs,
                           std::span<double> deviations) {
  if (bands.size() != deviations.size() || !std::isfinite(fs) || !(fs > 0.0)) return false;
  long double totalWidth = 0.0L;
  for (const Band& band : bands) {
    if (!(band.lower >= 0.0 && band.upper <= fs / 2.0 && band.lower <= band.upper)) return false;
    totalWidth += static_cast<long double>(band.upper) - band.lower;
  }
  MaskedRegion masked;
  const bool antisymmetric = type != FilterType::Multiband;
  const std::int64_t cosines = static_cast<std::int64_t>(taps.size() / 2 + 1);
  auto pointsOf = [&](const Band& band) {
    if (!(totalWidth > 0.0L)) return std::int64_t{1};
    const long double share = (static_cast<long double>(band.upper) - band.lower) / totalWidth;
    const std::int64_t points = static_cast<std::int64_t>(std::ceil(16.0L * cosines * share));
    return points < 16 ? std::int64_t{16} : points;
  };
  Measure measure{taps, antisymmetric, type, fs, 1.0L};
  if (antisymmetric) {
    // The orientation of the taps: the sign under which the amplitude
    // follows the desired response more closely over every band.
    long double agreement = 0.0L;
    for (const Band& band : bands) {
      const std::int64_t points = pointsOf(band);
      for (std::int64_t k = 0; k <= points; ++k) {
        const double f = round64(band.lower + (static_cast<long double>(band.upper) - band.lower) * k / points);
        agreement += desiredAt(band, type, f) * linearPhaseAmplitude(taps, true, f, fs);
      }
    }
    measure.orientation = agreement < 0.0L ? -1.0L : 1.0L;
  }
  for (std::size_t b = 0; b < bands.size(); ++b)
    deviations[b] = round64(bandMaximum(measure, bands[b], pointsOf(bands[b])));
  return true;
}

}  // namespace filterdesign
