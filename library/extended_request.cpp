/*
 * Checks a design request, words what is wrong with it, and converts accepted bands from the
 * caller's units to cycles per sample in long double. The functions that return a string share one
 * convention: empty means accepted, otherwise the text describes the first problem met.
 * requestObjection has to pass first, because the others index the bands, divide by fs or by a
 * band's width, and count on edges that lie in order within 0 to fs/2. bandResponseOf then gives a
 * band's formula. To tabulate it, bandTableCapacity sizes the arrays, bandTableFrequencies fills
 * the frequencies, and fillBandTable reads them through the band and switches it to table form.
 */
#include "library/extended_request.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace filterdesign {

// Tries 1, 2, ... significant digits until the text reads back as the same double, so messages
// show the shortest exact form: 0.1 gives "0.1". A NaN equals nothing, so it runs through to 17
// digits and still prints as a NaN.
std::string numberText(double value) {
  char text[40];
  int digits = 1;
  for (; digits < 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  // Whole numbers up to 17 digits without an exponent (4500, not 4.5e+03).
  if (std::isfinite(value) && std::fabs(value) >= 1.0 && std::fabs(value) < 1e17) {
    // Counts the digits before the decimal point. 4500 already round-trips with 2 digits as
    // 4.5e+03; its log10 is about 3.65, so whole is 4 and %.4g prints 4500. 1234.5 needs 5 digits
    // already and is left alone.
    const int whole = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
    if (whole > digits) digits = whole;
  }
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

namespace {

std::string bandText(std::int32_t index) { return "band " + std::to_string(index + 1); }

// False for NaN and infinity as well as for 0 and negatives.
bool positiveFinite(double value) { return std::isfinite(value) && value > 0.0; }

}  // namespace

// Only inspects values and never calls a band function; what those return is checked in
// forcedZeroObjection and fillBandTable.
std::string requestObjection(const FilterSpec& filterSpec, const DesignOptions& options) {
  if (filterSpec.numtaps < extendedMinTaps || filterSpec.numtaps > extendedMaxTaps) {
    return "numtaps " + std::to_string(filterSpec.numtaps) + " is outside 3 to 65535";
  }
  // Tested as an integer because an enum variable can hold a value outside its named ones.
  const auto type = static_cast<std::int32_t>(filterSpec.type);
  if (type < 1 || type > 3) return "type " + std::to_string(type) + " is not multiband, differentiator or Hilbert";
  if (filterSpec.bands.empty()) return "there are no bands: give 1 to 100";
  if (filterSpec.bands.size() > static_cast<std::size_t>(extendedMaxBands)) {
    return std::to_string(filterSpec.bands.size()) + " bands: the most is 100";
  }
  if (!positiveFinite(filterSpec.fs)) return "fs " + numberText(filterSpec.fs) + " is not a positive finite number";
  if (options.gridDensity < extendedMinGridDensity) {
    return "gridDensity " + std::to_string(options.gridDensity) + " is below 4";
  }
  if (options.iterationLimit < 1 || options.iterationLimit > 100000) {
    return "iterationLimit " + std::to_string(options.iterationLimit) + " is outside 1 to 100000";
  }
  if (!positiveFinite(options.gapTolerance)) {
    return "gapTolerance " + numberText(options.gapTolerance) + " is not a positive finite number";
  }
  if (options.threads < 0) return "threads " + std::to_string(options.threads) + " is below 0";
  const double half = filterSpec.fs / 2.0;
  for (std::size_t i = 0; i < filterSpec.bands.size(); ++i) {
    const Band& band = filterSpec.bands[i];
    const std::string name = bandText(static_cast<std::int32_t>(i));
    // The finiteness tests come before the comparisons: every ordered comparison with NaN is
    // false, so a NaN edge would pass all of them.
    if (!std::isfinite(band.lower)) return name + ": lower edge " + numberText(band.lower) + " is not finite";
    if (!std::isfinite(band.upper)) return name + ": upper edge " + numberText(band.upper) + " is not finite";
    if (band.lower < 0.0) return name + ": lower edge " + numberText(band.lower) + " is below 0";
    if (band.upper > half) {
      return name + ": upper edge " + numberText(band.upper) + " is above fs/2 = " + numberText(half);
    }
    if (band.lower > band.upper) {
      return name + ": lower edge " + numberText(band.lower) + " is above its upper edge " + numberText(band.upper);
    }
    if (band.lower == band.upper) {
      return name + ": lower edge " + numberText(band.lower) + " equals its upper edge: the band is empty";
    }
    // Comparing with the preceding band alone is enough: that band has already passed, so its
    // upper edge is the highest so far. Equality is let through, since bands may touch.
    if (i > 0 && band.lower < filterSpec.bands[i - 1].upper) {
      return name + ": lower edge " + numberText(band.lower) + " is below the upper edge " +
             numberText(filterSpec.bands[i - 1].upper) + " of " + bandText(static_cast<std::int32_t>(i - 1)) +
             ": bands ascend and may touch but not overlap";
    }
    // The two desired values are not used when a function is set, so whatever they hold is
    // accepted; the same goes for the weight below.
    if (!band.desiredFunction) {
      if (!std::isfinite(band.desiredLower)) {
        return name + ": desired value " + numberText(band.desiredLower) + " at the lower edge is not finite";
      }
      if (!std::isfinite(band.desiredUpper)) {
        return name + ": desired value " + numberText(band.desiredUpper) + " at the upper edge is not finite";
      }
    }
    if (!band.weightFunction && !positiveFinite(band.weight)) {
      return name + ": weight " + numberText(band.weight) + " is not a positive finite number";
    }
  }
  return "";
}

detail::extended::BandResponse bandResponseOf(const FilterSpec& filterSpec, std::int32_t index) {
  const Band& band = filterSpec.bands[static_cast<std::size_t>(index)];
  detail::extended::BandResponse response;
  const long double fs = filterSpec.fs;
  response.lower = band.lower / fs;
  response.upper = band.upper / fs;
  // An edge at fs/2 is 0.5 exactly, whatever the division gives.
  if (band.upper == filterSpec.fs / 2.0) response.upper = 0.5L;
  if (band.lower == filterSpec.fs / 2.0) response.lower = 0.5L;
  // A Hilbert band's desired magnitude is carried negated from here on; fillBandTable applies the
  // same sign to function values, so both routes agree.
  const long double sign = filterSpec.type == FilterType::Hilbert ? -1.0L : 1.0L;
  response.weight = band.weight;
  response.desiredLower = sign * band.desiredLower;
  response.desiredUpper = sign * band.desiredUpper;
  if (filterSpec.type == FilterType::Differentiator && !band.desiredFunction &&
      band.desiredLower == band.desiredUpper) {
    // Gain slope x f (caller's units) = slope fs x f (cycles per sample);
    // weight / f likewise.
    response.form = detail::extended::BandForm::Slope;
    // With fs 8000, slope 2 and weight 1, f = 1000 is 0.125 cycles per sample: the slope becomes
    // 16000 and 16000 x 0.125 = 2000 = 2 x 1000. The weight becomes 0.000125, and 0.000125 / 0.125
    // = 0.001 = 1 / 1000.
    response.desiredLower = band.desiredLower * fs;
    response.desiredUpper = response.desiredLower;
    response.weight = band.weight / fs;
  }
  return response;
}

namespace {

// The desired gain of band `index` at f (caller's units), as the caller
// gave it (a Hilbert magnitude not negated).
double desiredAt(const FilterSpec& filterSpec, std::int32_t index, double f, bool& threw) {
  const Band& band = filterSpec.bands[static_cast<std::size_t>(index)];
  // A throw is reported through this flag, because the 0 returned with it would otherwise look
  // like a legitimate desired gain.
  threw = false;
  if (band.desiredFunction) {
    try {
      return band.desiredFunction(f);
    } catch (...) {
      threw = true;
      return 0.0;
    }
  }
  if (filterSpec.type == FilterType::Differentiator && band.desiredLower == band.desiredUpper)
    return band.desiredLower * f;
  const double width = band.upper - band.lower;
  // At the upper edge the fraction is exactly 1, so a desiredUpper of 0 comes out as exactly 0 and
  // passes the caller's comparison with 0.
  return band.desiredLower + (band.desiredUpper - band.desiredLower) * ((f - band.lower) / width);
}

}  // namespace

// Symmetry can force a zero only at the two ends of the axis, and with edges confined to 0 to fs/2
// a band contains such a point only when its edge equals it. Exact comparison therefore suffices.
std::string forcedZeroObjection(const FilterSpec& filterSpec, const detail::extended::Shape& shape) {
  const char* kind = filterSpec.type == FilterType::Hilbert ? "a Hilbert transformer" : "a differentiator";
  const double half = filterSpec.fs / 2.0;
  for (std::size_t i = 0; i < filterSpec.bands.size(); ++i) {
    const Band& band = filterSpec.bands[i];
    const auto index = static_cast<std::int32_t>(i);
    const std::string name = bandText(index);
    bool threw = false;
    if (detail::extended::forcedZeroAtZero(shape) && band.lower == 0.0) {
      const double wanted = desiredAt(filterSpec, index, 0.0, threw);
      if (threw) return name + ": the desired function threw at 0";
      if (wanted != 0.0) {
        return std::string(kind) + " has zero gain at 0, where " + name + " wants " + numberText(wanted) + "; start " +
               name + " above 0";
      }
    }
    if (detail::extended::forcedZeroAtHalf(shape) && band.upper == half) {
      const double wanted = desiredAt(filterSpec, index, half, threw);
      if (threw) return name + ": the desired function threw at fs/2";
      if (wanted != 0.0) {
        // Symmetric taps cancel at fs/2 when their number is even (1, 1 gives 1 - 1);
        // antisymmetric taps cancel there when it is odd (1, 0, -1 gives 1 - 1). Hence the
        // opposite remedies.
        if (!shape.antisymmetric) {
          return "an even length forces zero gain at fs/2, where " + name + " wants " + numberText(wanted) +
                 "; use an odd length";
        }
        return "an odd length forces " + std::string(kind) + " to zero gain at fs/2, where " + name + " wants " +
               numberText(wanted) + "; use an even length";
      }
    }
  }
  return "";
}

// An upper bound on what bandTableFrequencies writes for the same arguments, duplicates counted
// twice. For a band from 0 to 0.25, step 0.07 and length 8: 5 grid points, 3 dense points and 2
// spare make 10, where 5 are written.
std::int64_t bandTableCapacity(const detail::extended::BandResponse& band, long double step, std::int64_t length) {
  const auto gridPoints = static_cast<std::int64_t>(ceill((band.upper - band.lower) / step)) + 1;
  const auto densePoints = static_cast<std::int64_t>((band.upper - band.lower) * static_cast<long double>(length)) + 1;
  return gridPoints + densePoints + 2;
}

// Merges two ascending sequences, the band's even grid and the multiples of 1/length, into one
// strictly ascending list that starts and ends exactly on the edges. In the example above the grid
// step shrinks to 0.0625 and the result is 0, 0.0625, 0.125, 0.1875, 0.25.
std::int32_t bandTableFrequencies(const detail::extended::BandResponse& band, long double step, std::int64_t length,
                                  long double* frequencies) {
  const auto gridCount = static_cast<std::int64_t>(ceill((band.upper - band.lower) / step));
  const long double gridStep = (band.upper - band.lower) / static_cast<long double>(gridCount < 1 ? 1 : gridCount);
  const long double scale = static_cast<long double>(length);
  std::int64_t i = 0;                                                  // next grid point
  auto j = static_cast<std::int64_t>(floorl(band.lower * scale)) + 1;  // next dense point above the lower edge
  std::int32_t count = 0;
  frequencies[count++] = band.lower;
  for (;;) {
    // Once the grid is used up, infinity lets the dense points win each comparison until one
    // reaches the upper edge and ends the loop.
    const long double g = i <= gridCount ? band.lower + gridStep * static_cast<long double>(i) : HUGE_VALL;
    const long double d = static_cast<long double>(j) / scale;
    long double next = g < d ? g : d;
    if (next >= band.upper) break;
    // On a tie both sequences advance, as at 0.125 in the example, so a shared frequency is taken
    // once.
    if (g <= d) ++i;
    if (d <= g) ++j;
    // Drops grid point 0, which repeats the lower edge already stored, and any point that rounding
    // puts level with its predecessor.
    if (next > frequencies[count - 1]) frequencies[count++] = next;
  }
  frequencies[count++] = band.upper;
  return count;
}

// Needs band.tableFrequency and band.tableCount set beforehand, and room for tableCount values in
// both arrays. The band keeps the two pointers, so the arrays must outlive its use.
std::string fillBandTable(const FilterSpec& filterSpec, std::int32_t index, detail::extended::BandResponse& band,
                          long double* desired, long double* weight) {
  const Band& request = filterSpec.bands[static_cast<std::size_t>(index)];
  const std::string name = bandText(index);
  const long double sign = filterSpec.type == FilterType::Hilbert ? -1.0L : 1.0L;
  const long double fs = filterSpec.fs;
  for (std::int32_t i = 0; i < band.tableCount; ++i) {
    const long double f = band.tableFrequency[i];
    const double callerF = static_cast<double>(f * fs);
    const detail::extended::BandValue formula = detail::extended::formulaValueAt(band, f);
    // The formula supplies whichever of the two values has no function of its own.
    desired[i] = formula.desired;
    weight[i] = formula.weight;
    if (request.desiredFunction) {
      double value;
      try {
        value = request.desiredFunction(callerF);
      } catch (...) {
        return name + ": the desired function threw at " + numberText(callerF);
      }
      if (!std::isfinite(value)) {
        return name + ": the desired function gives " + numberText(value) + " at " + numberText(callerF);
      }
      desired[i] = sign * value;
    }
    if (request.weightFunction) {
      double value;
      try {
        value = request.weightFunction(callerF);
      } catch (...) {
        return name + ": the weight function threw at " + numberText(callerF);
      }
      if (!positiveFinite(value)) {
        return name + ": the weight function gives " + numberText(value) + " at " + numberText(callerF) +
               ", not a positive finite number";
      }
      // Stored as returned: on a slope band too, a weight function's value is not divided by f.
      weight[i] = value;
    }
  }
  // The band changes only after every point has succeeded, so a failure leaves it in its formula
  // form and each formulaValueAt call above sees that form.
  band.tableDesired = desired;
  band.tableWeight = weight;
  band.form = detail::extended::BandForm::Table;
  return "";
}

}  // namespace filterdesign
