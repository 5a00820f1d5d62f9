#pragma once
// What a set of taps does: its complex frequency response at any
// frequencies, and for linear-phase taps the real amplitude and the largest
// deviation from a desired response in each band, on a dense evaluation.
//
// Plain functions of their arguments: no global state, nothing allocated
// but what the description says, no exception, and the caller's
// floating-point environment (flags included) left as it was found.
#include <complex>
#include <cstdint>
#include <span>

#include "extended_design.h"

namespace filterdesign {

// H(f) = sum over n of taps[n] exp(-2 pi i n f / fs), for each frequency
// (units of fs, any real value), into response (same count). Sums in
// extended precision with the phase reduced exactly to one turn, so the
// result is within a few units of 1e-16 of the exact sum of the 64-bit
// taps, relative to the sum of their magnitudes. Allocates nothing. False,
// with nothing written, when the counts differ, fs is not finite and above
// 0, or a frequency or a tap is not finite.
bool frequencyResponse(std::span<const double> taps, std::span<const double> frequencies, double fs,
                       std::span<std::complex<double>> response);

// The real amplitude A(f) of linear-phase taps at f (units of fs): the
// response is A(f) exp(-pi i f (N - 1) / fs) for symmetric taps and
// i A(f) exp(-pi i f (N - 1) / fs) for antisymmetric ones (N taps). The
// symmetry is taken as given, not checked: only the first half of the taps
// (and the middle one) is read.
double linearPhaseAmplitude(std::span<const double> taps, bool antisymmetric, double frequency, double fs);

// Per band, the largest |desired(f) - A(f)| over the band's edges, a grid
// of 16 points per cosine of the filter spread over the bands (at least 16
// in each band), and each local maximum of the error located between its
// grid neighbours by a safeguarded parabolic search. A
// multiband filter is symmetric; a differentiator or Hilbert transformer
// antisymmetric, compared with the desired response in the orientation of
// its taps (a design whose amplitude has the opposite sign of its desired
// gain is measured as its negation). The desired response of a band is
// its function, its linear pair, or for a differentiator's constant form
// slope * f. A band function is called on the calling thread. False, with
// nothing written, for counts that differ or bands outside 0 to fs/2.
// Allocates nothing.
bool measureBandDeviations(std::span<const double> taps, FilterType type, std::span<const Band> bands, double fs,
                           std::span<double> deviations);

}  // namespace filterdesign
