#include "extended/dense_evaluation.h"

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

std::int64_t densePointCount(std::int64_t length, long double lowest, long double highest) {
  const auto first = static_cast<std::int64_t>(ceill(lowest * static_cast<long double>(length)));
  const auto last = static_cast<std::int64_t>(floorl(highest * static_cast<long double>(length)));
  return last >= first ? last - first + 1 : 0;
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

void DenseStorage::allocate(std::int64_t powerOfTwoLength, long double lowest, long double highest,
                            std::int32_t numtaps) {
  length = powerOfTwoLength;
  const std::int64_t chunk = length < fftChunkLimit ? length : fftChunkLimit;
  fft.allocate(chunk);
  firstIndex = static_cast<std::int64_t>(ceill(lowest * static_cast<long double>(length)));
  lastIndex = static_cast<std::int64_t>(floorl(highest * static_cast<long double>(length)));
  const std::int64_t count = densePointCount(length, lowest, highest);
  direct = directIsCheaper(length, count, numtaps);
  // The direct sums need only the twiddle table.
  re.resize(direct ? 0 : static_cast<std::size_t>(chunk));
  im.resize(direct ? 0 : static_cast<std::size_t>(chunk));
  amplitude.resize(static_cast<std::size_t>(count));
  // A band's or a gap's points and its two edges.
  f.resize(static_cast<std::size_t>(count + 2));
  value.resize(static_cast<std::size_t>(count + 2));
  candidates.resize(static_cast<std::size_t>(count + 2));
  peakValue.resize(static_cast<std::size_t>(count + 2));
  peakDeviation.resize(static_cast<std::size_t>(count + 2));
  peakFrequency.resize(static_cast<std::size_t>(count + 2));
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
// m j / length), the cosines read from the transform's twiddle table.
bool directAmplitudes(const Shape& shape, const double* taps, DenseStorage& storage) {
  if (!storage.direct) return false;
  const std::int64_t length = storage.length;
  const std::int32_t M = (shape.numtaps - 1) / 2;
  const std::int64_t half = length / 2;
  const double* cosTable = storage.fft.twiddleCos.data();
  const double* sinTable = storage.fft.twiddleSin.data();  // -sin(2 pi k / length)
  for (std::int64_t j = storage.firstIndex; j <= storage.lastIndex; ++j) {
    double sum = shape.antisymmetric ? 0.0 : taps[M];
    std::int64_t k = 0;
    for (std::int32_t m = 1; m <= M; ++m) {
      k += j;
      if (k >= length) k -= length;
      const double term = 2.0 * taps[M - m];
      if (shape.antisymmetric) {
        sum += term * (k < half ? -sinTable[k] : sinTable[k - half]);
      } else {
        sum += term * (k < half ? cosTable[k] : -cosTable[k - half]);
      }
    }
    storage.amplitude[static_cast<std::size_t>(j - storage.firstIndex)] = sum;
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
  double* re = storage.re.data();
  double* im = storage.im.data();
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

// The points of [low, high]: both ends and the dense points between; their
// amplitudes into `value`. Returns the count.
std::int32_t spanPoints(DenseStorage& storage, long double low, long double high) {
  const long double length = static_cast<long double>(storage.length);
  std::int32_t count = 0;
  storage.f[count] = low;
  storage.value[count++] = amplitudeAt(storage.series, low);
  auto j = static_cast<std::int64_t>(floorl(low * length)) + 1;
  for (; static_cast<long double>(j) < high * length; ++j) {
    if (j < storage.firstIndex || j > storage.lastIndex) continue;
    storage.f[count] = static_cast<long double>(j) / length;
    storage.value[count++] = storage.amplitude[static_cast<std::size_t>(j - storage.firstIndex)];
  }
  storage.f[count] = high;
  storage.value[count++] = amplitudeAt(storage.series, high);
  return count;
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
  for (std::int32_t b = 0; b < problem.bandCount; ++b) {
    const BandResponse& band = problem.bands[b];
    const std::int32_t count = spanPoints(storage, band.lower, band.upper);
    // Weighted errors in place of the amplitudes.
    long double deviation = 0.0L, largest = 0.0L;
    for (std::int32_t i = 0; i < count; ++i) {
      const BandValue v = bandValueAt(band, storage.f[i]);
      largestWeight = larger(largestWeight, v.weight);
      const long double miss = v.desired - storage.value[i];
      deviation = larger(deviation, fabsl(miss));
      storage.value[i] = v.weight * miss;
      largest = larger(largest, fabsl(storage.value[i]));
    }
    std::int32_t candidateCount = 0;
    const long double threshold = largest * (1.0L - refinementMargin);
    for (std::int32_t i = 0; i < count; ++i) {
      const long double e = storage.value[i];
      const long double s = e < 0.0L ? -1.0L : 1.0L;
      const bool aboveBefore = i == 0 || s * e >= s * storage.value[i - 1];
      const bool aboveAfter = i == count - 1 || s * e > s * storage.value[i + 1];
      if (!aboveBefore || !aboveAfter) continue;
      long double bend = 0.0L;
      if (count >= 3) {
        const std::int32_t middle = i == 0 ? 1 : (i == count - 1 ? count - 2 : i);
        bend = fabsl(storage.value[middle - 1] - 2.0L * storage.value[middle] + storage.value[middle + 1]);
      }
      if (s * e >= threshold || s * e + bend >= largest) storage.candidates[candidateCount++] = i;
    }
    auto refine = [&](std::int32_t first, std::int32_t last) {
      for (std::int32_t c = first; c <= last; ++c) {
        const std::int32_t i = storage.candidates[c];
        const long double e = storage.value[i];
        const long double sign = e < 0.0L ? -1.0L : 1.0L;
        const BandError context{&problem, &storage.series, b, sign};
        // The start is evaluated afresh: the dense values are 64-bit.
        const long double start = signedBandError(&context, storage.f[i]);
        const Maximum peak = refineSampledMaximum(signedBandError, &context, storage.f.data(), storage.value.data(),
                                                  sign, i, count, start, tolerance);
        storage.peakValue[c] = peak.value;
        storage.peakFrequency[c] = peak.f;
        const BandValue v = bandValueAt(band, peak.f);
        storage.peakDeviation[c] = fabsl(v.desired - amplitudeAt(storage.series, peak.f));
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
    const std::int32_t count = spanPoints(storage, below.upper, above.lower);
    std::int32_t best = 0;
    for (std::int32_t i = 1; i < count; ++i) {
      if (fabsl(storage.value[i]) > fabsl(storage.value[best])) best = i;
    }
    const long double sign = storage.value[best] < 0.0L ? -1.0L : 1.0L;
    const SignedAmplitude context{&storage.series, sign};
    const long double start = signedAmplitude(&context, storage.f[best]);
    const Maximum peak = refineSampledMaximum(signedAmplitude, &context, storage.f.data(), storage.value.data(), sign,
                                              best, count, start, tolerance);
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
