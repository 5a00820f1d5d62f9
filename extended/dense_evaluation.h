#pragma once
// The evidence that comes with a design, measured on its 64-bit taps: the
// amplitude on a uniform grid at least 8 times denser than the design grid
// (from FFTs of the taps), each band's local maxima of the weighted error
// there refined by direct extended-precision evaluation, and from those the
// certificate's upper bound, each band's deviation and the peak gain of each
// transition band. The upper bound carries an allowance for the rounding
// of its own evaluation (four times what a term-by-term evaluation differs
// by at each band's largest error, and at least 1e-9 of the bound). The
// lower bound is the smallest weighted error of the taps at the final
// reference, whose signs must alternate.
#include <cstdint>
#include <memory>
#include <vector>

#include "extended/amplitude.h"
#include "extended/barycentric.h"
#include "extended/fft.h"
#include "extended/problem.h"
#include "extended/sweeper.h"

namespace filterdesign::detail::extended {

// FFTs longer than this are done as several of this length, each giving
// every (length / chunk)-th frequency.
inline constexpr std::int64_t fftChunkLimit = std::int64_t{1} << 22;
inline constexpr std::int32_t maxDenseBands = 100;
inline constexpr std::int64_t denseLengthBound = std::int64_t{1} << 40;

struct DenseStorage {
  std::int64_t length = 0;  // dense points per unit of frequency: f = j / length
  std::int64_t firstIndex = 0, lastIndex = -1;
  bool direct = false;   // odd length, few terms: the amplitudes as direct sums, not by the transform
  FourierTransform fft;  // unused by the direct sums
  // Written before they are read: left uninitialised, so that a call pays
  // only for the points it fills.
  std::unique_ptr<double[]> re, im;
  std::unique_ptr<double[]> amplitude;  // at j = firstIndex..lastIndex
  std::unique_ptr<double[]> terms;      // the direct sums' 2 x tap, by term
  std::unique_ptr<double[]> turn;       // and their cos (sin) 2 pi k / length, k < length
  std::unique_ptr<double[]> quarter;    // cos 2 pi k / length, k <= length / 4, for the direct sums
  std::unique_ptr<double[]> value;      // a band's or a gap's samples, its ends included
  std::unique_ptr<std::int32_t[]> candidates;
  std::unique_ptr<long double[]> peakValue, peakDeviation, peakFrequency;
  AmplitudeSeries series;

  // For `denseLength` (a power of two, or for the direct sums any multiple
  // of 8) over the bands' span and the taps.
  void allocate(std::int64_t denseLength, long double lowest, long double highest, std::int32_t numtaps);
};

// The dense length for a design grid whose finest spacing is `spacing`, at
// least 2 numtaps.
std::int64_t denseLengthFor(long double spacing, std::int32_t numtaps);
// A length for bands that each want one gain at one weight and for which
// the direct sums serve, cut to the multiple of 8 that still keeps 8
// points to a grid step of `spacing` and twice the taps; `length` itself
// elsewhere, or where nothing is cut.
std::int64_t compactDenseLength(std::int64_t length, long double spacing, const BandResponse* bands,
                                std::int32_t bandCount, std::int32_t numtaps);
// Dense points of the bands' span at that length.
std::int64_t densePointCount(std::int64_t length, long double lowest, long double highest);

struct GapPeak {
  std::int32_t gap;
  long double frequency;
  long double gain;
  bool overshoot;
};

struct DenseResult {
  long double lower = 0.0L, upper = 0.0L;  // upper includes the margin
  long double evaluationMargin = 0.0L;     // the bound on this evaluation's own rounding
  long double largestWeight = 0.0L;        // of the bands' weights at the dense points
  std::int32_t peakCount = 0;
};

// Fills bandDeviation[b] (max |D - A| of band b) and peaks[0..peakCount)
// (one per gap between bands that do not touch).
DenseResult evaluateDensely(const Problem& problem, const double* taps, const Reference& reference,
                            DenseStorage& storage, long double* bandDeviation, GapPeak* peaks, const Sweeper& sweeper);

}  // namespace filterdesign::detail::extended
