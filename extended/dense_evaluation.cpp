#include "extended/dense_evaluation.h"

#include <algorithm>
#include <cmath>

#include "extended/maximum_refinement.h"

namespace filterdesign::detail::extended {

std::int64_t denseLengthFor(long double spacing, std::int32_t numtaps) {
  long double wanted = 8.0L / spacing;
  // Lengths past this are refused by the caller (their points cannot be
  // stored); the bound ends the doubling for any spacing, NaN included.
  if (!(wanted < static_cast<long double>(denseLengthBound))) wanted = static_cast<long double>(denseLengthBound);
  constexpr std::int64_t largest = denseLengthBound;
  std::int64_t length = 2;
  while (length < largest &&
         (!(static_cast<long double>(length) >= wanted) || length < 2 * static_cast<std::int64_t>(numtaps))) {
    length <<= 1;
  }
  return length;
}

namespace {

// True when the dense amplitudes of an odd length are cheaper as sums of
// their terms than by the transform.
bool directIsCheaper(std::int64_t length, std::int64_t points, std::int32_t numtaps) {
  if (numtaps % 2 == 0 || length > fftChunkLimit || length < 8) return false;
  std::int64_t logLength = 0;
  while ((std::int64_t{1} << logLength) < length) ++logLength;
  return static_cast<std::int64_t>((numtaps - 1) / 2) * points <= 2 * length * logLength;
}

}  // namespace

std::int64_t compactDenseLength(std::int64_t length, long double spacing, const BandResponse* bands,
                                std::int32_t bandCount, std::int32_t numtaps) {
  // Only where each band wants one gain at one weight: its largest |D - A|
  // is then where its weighted error peaks, which the refinement measures
  // off the dense points; elsewhere the points alone measure it, as finely
  // as before.
  for (std::int32_t b = 0; b < bandCount; ++b) {
    if (bands[b].form != BandForm::Line || bands[b].desiredUpper != bands[b].desiredLower) return length;
  }
  if (bandCount < 1) return length;
  const long double lowest = bands[0].lower, highest = bands[bandCount - 1].upper;
  if (!directIsCheaper(length, densePointCount(length, lowest, highest), numtaps)) return length;
  // The direct sums take any multiple of 8 (the quarter wave's eighths):
  // the smallest one that keeps 8 dense points to a grid step and twice the
  // taps.
  long double wanted = 8.0L / spacing;
  if (wanted < 2.0L * numtaps) wanted = 2.0L * numtaps;
  if (!(wanted < static_cast<long double>(length))) return length;
  const std::int64_t compact = 8 * static_cast<std::int64_t>(ceill(wanted / 8.0L));
  if (compact >= length || !directIsCheaper(compact, densePointCount(compact, lowest, highest), numtaps)) return length;
  return compact;
}

std::int64_t densePointCount(std::int64_t length, long double lowest, long double highest) {
  const auto first = static_cast<std::int64_t>(ceill(lowest * static_cast<long double>(length)));
  const auto last = static_cast<std::int64_t>(floorl(highest * static_cast<long double>(length)));
  return last >= first ? last - first + 1 : 0;
}

void DenseStorage::allocate(std::int64_t denseLength, long double lowest, long double highest, std::int32_t numtaps) {
  length = denseLength;
  const std::int64_t chunk = length < fftChunkLimit ? length : fftChunkLimit;
  firstIndex = static_cast<std::int64_t>(ceill(lowest * static_cast<long double>(length)));
  lastIndex = static_cast<std::int64_t>(floorl(highest * static_cast<long double>(length)));
  const std::int64_t count = densePointCount(length, lowest, highest);
  direct = directIsCheaper(length, count, numtaps);
  // The direct sums need no transform: only the cosines of the quarter wave.
  if (!direct) fft.allocate(chunk);
  quarter = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(direct ? length / 4 + 1 : 0));
  const auto transformSize = static_cast<std::size_t>(direct ? 0 : chunk);
  re = std::make_unique_for_overwrite<double[]>(transformSize);
  im = std::make_unique_for_overwrite<double[]>(transformSize);
  amplitude = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(count));
  terms = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(direct ? numtaps / 2 + 1 : 0));
  turn = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(direct ? length : 0));
  // A band's or a gap's points and its two edges.
  const auto span = static_cast<std::size_t>(count + 2);
  value = std::make_unique_for_overwrite<double[]>(span);
  candidates = std::make_unique_for_overwrite<std::int32_t[]>(span);
  peakValue = std::make_unique_for_overwrite<long double[]>(span);
  peakDeviation = std::make_unique_for_overwrite<long double[]>(span);
  peakFrequency = std::make_unique_for_overwrite<long double[]>(span);
  series.allocate(numtaps);
}

namespace {

// Rough cost of one term of the direct amplitude, in the pool's units.
constexpr std::int64_t termCost = 3;
constexpr std::int64_t refinementEvaluations = 8;
// A refinement ends when its bracket is below this part of the dense spacing.
constexpr long double refinementTolerance = 1.0E-6L;
// Lobes refined in a band: every local maximum of its sampled error that
// lies within this part of the band's largest sample, and every one whose
// peak may rise above that sample: a lobe's peak exceeds its best sample by
// about an eighth of the second difference there (by the parabola through
// the three samples), far more near a band edge, where the lobes narrow,
// than in the middle of a band; the whole second difference is allowed.
constexpr long double refinementMargin = 1.0E-3L;
constexpr long double evaluationAllowance = 1.0E-9L;

// For an odd length whose terms are few beside the transform's work: the
// amplitude at each dense point j as its cosine (sine) sum, sum s_m cos(2 pi
// m j / length), the cosines (sines) over the whole turn from the
// transform's twiddle table and its mirror, cos(2 pi (k + length / 2) /
// length) = -cos(2 pi k / length). The terms of even and of odd m are
// summed apart: at the mirror point length / 2 - j the odd ones change sign
// (cos(m (pi - theta)) = (-1)^m cos(m theta), sin(m (pi - theta)) =
// -(-1)^m sin(m theta)), so one pair of sums gives both points. Four
// points at a time: their sums do not wait on one another.
bool directAmplitudes(const Shape& shape, const double* taps, DenseStorage& storage) {
  if (!storage.direct) return false;
  const std::int64_t length = storage.length;
  const std::int32_t M = (shape.numtaps - 1) / 2;
  const auto half = static_cast<std::size_t>(length / 2);
  // m j modulo the length, one step of j at a time (j < length).
  const auto advance = [length](std::int64_t k, std::int64_t by) {
    const std::int64_t next = k + by;
    return next >= length ? next - length : next;
  };
  double* turn = storage.turn.get();
  // cos (sin) 2 pi k / length over the first half turn from the quarter
  // wave q (sin k = q[quarter - k], cos(quarter + k) = -sin k, sin(quarter +
  // k) = cos k), the second half its negation.
  quarterWaveCosines(length, storage.quarter.get());
  const double* q = storage.quarter.get();
  const std::size_t quarter = half / 2;
  for (std::size_t k = 0; k <= quarter; ++k) {
    turn[k] = shape.antisymmetric ? q[quarter - k] : q[k];
    if (k > 0 && k < quarter) turn[half - k] = shape.antisymmetric ? turn[k] : -turn[k];
  }
  for (std::size_t k = 0; k < half; ++k) turn[k + half] = -turn[k];
  double* terms = storage.terms.get();
  for (std::int32_t m = 1; m <= M; ++m) terms[m] = 2.0 * taps[M - m];
  const double centre = shape.antisymmetric ? 0.0 : taps[M];
  const std::int64_t first = storage.firstIndex, last = storage.lastIndex;
  const std::int64_t mirror = length / 2;
  double* amplitude = storage.amplitude.get();
  // Both points from the sums of even (even) and odd (odd) terms at j.
  auto store = [&](std::int64_t j, double even, double odd) {
    amplitude[static_cast<std::size_t>(j - first)] = centre + (even + odd);
    const std::int64_t twin = mirror - j;
    if (twin != j && twin >= first && twin <= last) {
      amplitude[static_cast<std::size_t>(twin - first)] = shape.antisymmetric ? odd - even : centre + (even - odd);
    }
  };
  // The points to sum: those whose mirror is not in the span, and of the
  // rest the lower of each pair (length / 4 is its own mirror).
  auto needed = [&](std::int64_t j) {
    const std::int64_t twin = mirror - j;
    return twin >= j || twin < first || twin > last;
  };
  std::int64_t j = first;
  // j and its three successors, when all four are needed.
  while (j <= last) {
    if (j + 3 <= last && needed(j) && needed(j + 3)) {
      double e0 = 0.0, e1 = 0.0, e2 = 0.0, e3 = 0.0;
      double o0 = 0.0, o1 = 0.0, o2 = 0.0, o3 = 0.0;
      std::int64_t k0 = 0, k1 = 0, k2 = 0, k3 = 0;
      // Odd m, then even m.
      for (std::int32_t m = 1; m <= M; m += 2) {
        const double odd = terms[m];
        k0 = advance(k0, j);
        k1 = advance(k1, j + 1);
        k2 = advance(k2, j + 2);
        k3 = advance(k3, j + 3);
        o0 += odd * turn[k0];
        o1 += odd * turn[k1];
        o2 += odd * turn[k2];
        o3 += odd * turn[k3];
        if (m == M) break;
        const double even = terms[m + 1];
        k0 = advance(k0, j);
        k1 = advance(k1, j + 1);
        k2 = advance(k2, j + 2);
        k3 = advance(k3, j + 3);
        e0 += even * turn[k0];
        e1 += even * turn[k1];
        e2 += even * turn[k2];
        e3 += even * turn[k3];
      }
      store(j, e0, o0);
      store(j + 1, e1, o1);
      store(j + 2, e2, o2);
      store(j + 3, e3, o3);
      j += 4;
      continue;
    }
    if (needed(j)) {
      double even = 0.0, odd = 0.0;
      std::int64_t k = 0;
      for (std::int32_t m = 1; m <= M; ++m) {
        k = advance(k, j);
        if (m % 2 == 1) {
          odd += terms[m] * turn[k];
        } else {
          even += terms[m] * turn[k];
        }
      }
      store(j, even, odd);
    }
    ++j;
  }
  return true;
}

// The amplitude at every dense point of the span: the taps centred on
// index 0 (the even lengths half a sample past it), transformed; a chunked
// transform takes the frequencies r, r + chunks, r + 2 chunks, ... from the
// taps modulated by e^{-2 pi i t r / length} and folded onto the chunk.
void denseAmplitudes(const Shape& shape, const double* taps, DenseStorage& storage) {
  if (directAmplitudes(shape, taps, storage)) return;
  const std::int64_t length = storage.length;
  const std::int64_t chunk = storage.fft.length;
  const std::int64_t chunks = length / chunk;
  const std::int32_t N = shape.numtaps;
  const std::int32_t centre = (N - 1) / 2;
  double* re = storage.re.get();
  double* im = storage.im.get();
  for (std::int64_t r = 0; r < chunks; ++r) {
    for (std::int64_t q = 0; q < chunk; ++q) re[q] = im[q] = 0.0;
    for (std::int32_t m = 0; m < N; ++m) {
      const std::int64_t t = m - centre;
      const std::int64_t slot = ((t % chunk) + chunk) % chunk;
      if (r == 0) {
        re[slot] += taps[m];
        continue;
      }
      const std::int64_t turns = ((t * r) % length + length) % length;
      long double s, c;
      sincosl(-2.0L * pi * static_cast<long double>(turns) / static_cast<long double>(length), &s, &c);
      re[slot] += static_cast<double>(taps[m] * c);
      im[slot] += static_cast<double>(taps[m] * s);
    }
    storage.fft.transform(re, im);
    for (std::int64_t q = 0; q < chunk; ++q) {
      const std::int64_t j = q * chunks + r;
      if (j < storage.firstIndex || j > storage.lastIndex) continue;
      double a;
      if (shape.oddLength) {
        a = shape.antisymmetric ? im[q] : re[q];
      } else {
        // e^{i pi j / length}: the half sample between the centre and index 0.
        const double phase = 3.14159265358979323846 * (static_cast<double>(j) / static_cast<double>(length));
        const double c = std::cos(phase), s = std::sin(phase);
        a = shape.antisymmetric ? s * re[q] + c * im[q] : c * re[q] - s * im[q];
      }
      storage.amplitude[static_cast<std::size_t>(j - storage.firstIndex)] = a;
    }
  }
}

struct BandError {
  const Problem* problem;
  const AmplitudeSeries* series;
  std::int32_t band;
  long double sign;
};

long double signedBandError(const void* context, long double f) {
  const auto& c = *static_cast<const BandError*>(context);
  const BandValue value = bandValueAt(c.problem->bands[c.band], f);
  return c.sign * value.weight * (value.desired - amplitudeAt(*c.series, f));
}

struct SignedAmplitude {
  const AmplitudeSeries* series;
  long double sign;
};

long double signedAmplitude(const void* context, long double f) {
  const auto& c = *static_cast<const SignedAmplitude*>(context);
  return c.sign * amplitudeAt(*c.series, f);
}

// The points of [low, high]: both ends (their amplitudes in extended
// precision) and the dense points between, first .. first + count - 3.
struct Span {
  long double low, high, length;
  long double lowAmplitude, highAmplitude;
  std::int64_t first;
  std::int32_t count;       // both ends included
  const double* amplitude;  // of dense point `first`

  long double frequency(std::int32_t i) const {
    if (i == 0) return low;
    if (i == count - 1) return high;
    return static_cast<long double>(first + i - 1) / length;
  }
  long double amplitudeAt(std::int32_t i) const {
    if (i == 0) return lowAmplitude;
    if (i == count - 1) return highAmplitude;
    return amplitude[i - 1];
  }
};

Span spanOf(const DenseStorage& storage, long double low, long double high) {
  const long double length = static_cast<long double>(storage.length);
  Span span{low, high, length, amplitudeAt(storage.series, low), amplitudeAt(storage.series, high), 0, 2, nullptr};
  const long double top = high * length;
  auto j = static_cast<std::int64_t>(floorl(low * length)) + 1;
  if (j < storage.firstIndex) j = storage.firstIndex;
  // The first dense point at or above high (none past the last), and none
  // before j.
  const long double above = ceill(top);
  std::int64_t end = above < static_cast<long double>(storage.lastIndex + 1) ? static_cast<std::int64_t>(above)
                                                                             : storage.lastIndex + 1;
  if (end < j) end = j;
  span.first = j;
  span.count = static_cast<std::int32_t>(end - j) + 2;
  span.amplitude = storage.amplitude.get() + (j - storage.firstIndex);
  return span;
}

// The refinement of a maximum at point i of a span whose samples are
// `values` (64-bit), on the bracket of its neighbours: the window of the
// point and its neighbours in extended precision.
Maximum refineSpanMaximum(ScalarFunction g, const void* context, const Span& span, const double* values,
                          long double sign, std::int32_t i, long double start, long double tolerance) {
  long double f[3], v[3];
  const std::int32_t low = i > 0 ? i - 1 : i;
  const std::int32_t high = i + 1 < span.count ? i + 1 : i;
  for (std::int32_t q = low; q <= high; ++q) {
    f[q - low] = span.frequency(q);
    v[q - low] = values[q];
  }
  // The window ends where the span does: its ends are the span's edges.
  return refineSampledMaximum(g, context, f, v, sign, i - low, high - low + 1, start, tolerance);
}

// fmaxl(a, b) for an a that is never NaN, inline: x87 has no instruction
// for fmaxl, and this runs at every dense point.
inline long double larger(long double a, long double b) { return b > a ? b : a; }

long double largestDesiredGain(const BandResponse& band) {
  switch (band.form) {
    case BandForm::Slope: return fabsl(band.desiredLower) * band.upper;
    case BandForm::Line: return fmaxl(fabsl(band.desiredLower), fabsl(band.desiredUpper));
    case BandForm::Table: {
      long double largest = 0.0L;
      for (std::int32_t i = 0; i < band.tableCount; ++i) largest = fmaxl(largest, fabsl(band.tableDesired[i]));
      return largest;
    }
  }
  return 0.0L;
}

}  // namespace

DenseResult evaluateDensely(const Problem& problem, const double* taps, const Reference& reference,
                            DenseStorage& storage, long double* bandDeviation, GapPeak* peaks, const Sweeper& sweeper) {
  DenseResult result;
  seriesFromTaps(problem.shape, taps, storage.series);
  denseAmplitudes(problem.shape, taps, storage);
  const long double tolerance = refinementTolerance / static_cast<long double>(storage.length);
  const std::int64_t refinementCost =
      static_cast<std::int64_t>(storage.series.terms) * termCost * refinementEvaluations;

  long double upper = 0.0L;
  long double largestWeight = 0.0L;
  long double worstFrequency[maxDenseBands];
  double* value = storage.value.get();
  for (std::int32_t b = 0; b < problem.bandCount; ++b) {
    const BandResponse& band = problem.bands[b];
    const Span span = spanOf(storage, band.lower, band.upper);
    const std::int32_t count = span.count;
    // The weighted errors (a constant band's values once for all its
    // points), computed in extended precision and kept in 64 bits, as the
    // amplitudes are.
    long double deviation = 0.0L, largest = 0.0L;
    const bool constant = band.form == BandForm::Line && band.desiredUpper == band.desiredLower;
    auto sample = [&](std::int32_t i, long double amplitude, long double desired, long double weight) {
      const long double miss = desired - amplitude;
      deviation = larger(deviation, fabsl(miss));
      const long double e = weight * miss;
      largest = larger(largest, fabsl(e));
      value[i] = static_cast<double>(e);
    };
    for (const std::int32_t i : {0, count - 1}) {
      const BandValue v = bandValueAt(band, span.frequency(i));
      largestWeight = larger(largestWeight, v.weight);
      sample(i, span.amplitudeAt(i), v.desired, v.weight);
    }
    const auto desired = static_cast<double>(band.desiredLower), weight = static_cast<double>(band.weight);
    if (constant && desired == band.desiredLower && weight == band.weight) {
      // Values that are 64-bit numbers: the errors in 64-bit arithmetic,
      // each within a unit of the 64-bit sample's rounding.
      double missLargest = 0.0, errorLargest = 0.0;
      const double* amplitude = span.amplitude;
      for (std::int32_t i = 1; i + 1 < count; ++i) {
        const double miss = desired - amplitude[i - 1];
        const double e = weight * miss;
        missLargest = std::max(missLargest, std::fabs(miss));
        errorLargest = std::max(errorLargest, std::fabs(e));
        value[i] = e;
      }
      deviation = larger(deviation, missLargest);
      largest = larger(largest, errorLargest);
    } else if (constant) {
      for (std::int32_t i = 1; i + 1 < count; ++i) sample(i, span.amplitude[i - 1], band.desiredLower, band.weight);
    } else {
      for (std::int32_t i = 1; i + 1 < count; ++i) {
        const BandValue v = bandValueAt(band, span.frequency(i));
        largestWeight = larger(largestWeight, v.weight);
        sample(i, span.amplitude[i - 1], v.desired, v.weight);
      }
    }
    std::int32_t candidateCount = 0;
    const long double threshold = largest * (1.0L - refinementMargin);
    for (std::int32_t i = 0; i < count; ++i) {
      // A local maximum of |e| measured with its own sign.
      const double e = value[i];
      const double before = i == 0 ? e : value[i - 1];
      const bool peak = e < 0.0 ? e <= before && (i == count - 1 || e < value[i + 1])
                                : e >= before && (i == count - 1 || e > value[i + 1]);
      if (!peak) continue;
      const double s = e < 0.0 ? -1.0 : 1.0;
      long double bend = 0.0L;
      if (count >= 3) {
        const std::int32_t middle = i == 0 ? 1 : (i == count - 1 ? count - 2 : i);
        bend = fabsl(static_cast<long double>(value[middle - 1]) - 2.0L * value[middle] + value[middle + 1]);
      }
      if (s * e >= threshold || s * e + bend >= largest) storage.candidates[candidateCount++] = i;
    }
    auto refine = [&](std::int32_t first, std::int32_t last) {
      for (std::int32_t c = first; c <= last; ++c) {
        const std::int32_t i = storage.candidates[c];
        const long double sign = value[i] < 0.0 ? -1.0L : 1.0L;
        const BandError context{&problem, &storage.series, b, sign};
        // The start is evaluated afresh: the dense values are 64-bit.
        const long double f = span.frequency(i);
        const long double start = signedBandError(&context, f);
        const Maximum peak = refineSpanMaximum(signedBandError, &context, span, value, sign, i, start, tolerance);
        storage.peakValue[c] = peak.value;
        storage.peakFrequency[c] = peak.f;
        // The peak's value is W (D - A) there, measured with its sign: |D -
        // A| is it over the weight (to a unit of its own rounding), without
        // a second evaluation.
        const BandValue v = bandValueAt(band, peak.f);
        storage.peakDeviation[c] = fabsl(peak.value) / v.weight;
      }
    };
    sweeper.sweep(0, candidateCount - 1, refinementCost, refine);
    long double bandUpper = 0.0L;
    worstFrequency[b] = band.lower;
    for (std::int32_t c = 0; c < candidateCount; ++c) {
      if (storage.peakValue[c] > bandUpper) worstFrequency[b] = storage.peakFrequency[c];
      bandUpper = fmaxl(bandUpper, storage.peakValue[c]);
      deviation = fmaxl(deviation, storage.peakDeviation[c]);
    }
    upper = fmaxl(upper, bandUpper);
    bandDeviation[b] = deviation;
  }
  // The bound holds for the taps, not for this evaluation's rounding of
  // them: it grows by four times what a second evaluation, term by term,
  // finds different at each band's largest error.
  long double margin = 0.0L;
  for (std::int32_t b = 0; b < problem.bandCount; ++b) {
    const BandValue v = bandValueAt(problem.bands[b], worstFrequency[b]);
    const long double difference =
        amplitudeAt(storage.series, worstFrequency[b]) - amplitudeByTerms(storage.series, worstFrequency[b]);
    margin = fmaxl(margin, 4.0L * v.weight * fabsl(difference));
  }
  // And at least a billionth of itself: two evaluations of the same taps
  // in extended precision can differ by that much where the weighted
  // error is small beside the taps.
  result.evaluationMargin = fmaxl(margin, evaluationAllowance * upper);
  result.largestWeight = largestWeight;
  result.upper = upper + result.evaluationMargin;

  // The lower bound: de la Vallee Poussin's, for the taps themselves.
  long double lower = HUGE_VALL;
  long double previousSign = 0.0L;
  for (std::int32_t k = 0; k < reference.count; ++k) {
    const BandValue v = bandValueAt(problem.bands[reference.band[k]], reference.f[k]);
    const long double e = v.weight * (v.desired - amplitudeAt(storage.series, reference.f[k]));
    const long double sign = e < 0.0L ? -1.0L : (e > 0.0L ? 1.0L : 0.0L);
    if (sign == 0.0L || sign == previousSign) {
      lower = 0.0L;
      break;
    }
    previousSign = sign;
    lower = fminl(lower, fabsl(e));
  }
  result.lower = reference.count > 0 ? lower : 0.0L;

  // The peak of each transition band.
  for (std::int32_t b = 0; b + 1 < problem.bandCount; ++b) {
    const BandResponse& below = problem.bands[b];
    const BandResponse& above = problem.bands[b + 1];
    if (!(below.upper < above.lower)) continue;
    const Span span = spanOf(storage, below.upper, above.lower);
    const std::int32_t count = span.count;
    for (std::int32_t i = 0; i < count; ++i) value[i] = static_cast<double>(span.amplitudeAt(i));
    std::int32_t best = 0;
    for (std::int32_t i = 1; i < count; ++i) {
      if (fabs(value[i]) > fabs(value[best])) best = i;
    }
    const long double sign = value[best] < 0.0 ? -1.0L : 1.0L;
    const SignedAmplitude context{&storage.series, sign};
    const long double start = signedAmplitude(&context, span.frequency(best));
    const Maximum peak = refineSpanMaximum(signedAmplitude, &context, span, value, sign, best, start, tolerance);
    GapPeak& gap = peaks[result.peakCount++];
    gap.gap = b;
    gap.frequency = peak.f;
    gap.gain = fabsl(peak.value);
    const long double allowed =
        fmaxl(largestDesiredGain(below), largestDesiredGain(above)) + fmaxl(bandDeviation[b], bandDeviation[b + 1]);
    gap.overshoot = gap.gain > allowed;
  }
  return result;
}

}  // namespace filterdesign::detail::extended
