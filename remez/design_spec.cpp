/*
 * Finds the first of the filter numbers that fails its check, words that objection for the user,
 * and does the band-edge arithmetic in long double, rounding to 64 bits at each stored result.
 */
#include "remez/design_spec.h"

#include "io/narrowing.h"

namespace filterdesign::detail {

FilterNumbersObjection filterNumbersObjection(std::int32_t filterLength, std::int32_t filterType,
                                              std::int32_t bandCount) {
  // Zero has to be caught before the next test, which would also match it; a negative length falls
  // through to LengthBelowThree.
  if (filterLength == 0) return FilterNumbersObjection::LengthZero;
  if (filterLength < 3) return FilterNumbersObjection::LengthBelowThree;
  if (filterLength > maxFilterLength) return FilterNumbersObjection::LengthAboveMaximum;
  if (bandCount <= 0) return FilterNumbersObjection::NoBands;
  if (bandCount > maxBands) return FilterNumbersObjection::TooManyBands;
  if (filterType < 1 || filterType > 3) return FilterNumbersObjection::UnknownType;
  return FilterNumbersObjection::None;
}

const char* filterNumbersObjectionText(FilterNumbersObjection objection) {
  switch (objection) {
    case FilterNumbersObjection::None: return nullptr;
    case FilterNumbersObjection::LengthZero: return "FILTER LENGTH MUST BE GREATER THAN 0";
    case FilterNumbersObjection::LengthBelowThree: return "FILTER LENGTH MUST BE AT LEAST 3";
    case FilterNumbersObjection::LengthAboveMaximum: return "FILTER LENGTH TOO LARGE. MUST BE LESS THAN 400";
    case FilterNumbersObjection::NoBands: return "NUMBER OF BANDS MUST BE GREATER THAN 0";
    case FilterNumbersObjection::TooManyBands: return "NUMBER OF BANDS MUST NOT EXCEED 10";
    case FilterNumbersObjection::UnknownType: return "TYPE MUST BE 1, 2, OR 3";
  }
  return nullptr;
}

double normalizedEdge(double hz, double samplingFrequency) {
  // For example, 1000 Hz at a sampling frequency of 8000 Hz gives 0.125.
  return round64(static_cast<long double>(hz) / static_cast<long double>(samplingFrequency));
}

double sumBandWidths(const double* EDGE, std::int32_t bandCount) {
  double total = 0.0;
  // j visits the lower edge of each band: with bandCount 2 it takes 1 and 3, adding EDGE[2] -
  // EDGE[1] and EDGE[4] - EDGE[3]. With bandCount 0 the loop is skipped and the sum stays 0.
  for (std::int32_t j = 1; j <= 2 * bandCount - 1; j += 2) {
    total = round64((static_cast<long double>(EDGE[j + 1]) - EDGE[j]) + total);
  }
  return total;
}

}  // namespace filterdesign::detail
