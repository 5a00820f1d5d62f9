#pragma once
// The maximum of a smooth function on a bracket, located off any grid by
// Brent's method: parabolic steps through the three best points, falling
// back to golden-section steps when a parabola would leave the bracket or
// shrink it too slowly. It converges superlinearly near a smooth maximum,
// so a few evaluations take a grid point's value to the lobe's peak.
#include <cstdint>

#include "io/precision.h"

namespace filterdesign::detail::extended {

// The function to maximise, g(context, f).
using ScalarFunction = long double (*)(const void* context, long double f);

struct Maximum {
  long double f;
  long double value;
};

// The largest g on [low, high] (with their values), starting from `start`
// in it whose value is `startValue`; stops when the bracket is below
// `tolerance` or after a bounded number of evaluations.
Maximum refineMaximum(ScalarFunction g, const void* context, long double low, long double lowValue, long double high,
                      long double highValue, long double start, long double startValue, long double tolerance);

// A maximum found at point i of a sampled sequence (count frequencies f,
// values the samples, g = sign x sample; g at i is `value`, perhaps more
// accurate than the sample) refined on the bracket of its neighbours. At an
// end of the sequence (a band edge) the edge is kept when g falls off from
// it, else the bracket to the neighbour is searched.
Maximum refineSampledMaximum(ScalarFunction g, const void* context, const long double* f, const long double* values,
                             long double sign, std::int32_t i, std::int32_t count, long double value,
                             long double tolerance);

// The same for a function formed in 64-bit arithmetic, searched in it: the
// frequency returned is f[i] itself (moved false) unless a strictly larger
// value was found elsewhere.
using RoundedFunction = double (*)(const void* context, double f);

struct RoundedMaximum {
  double f;
  double value;
  bool moved;
};

RoundedMaximum refineRoundedMaximum(RoundedFunction g, const void* context, const double* f, const double* values,
                                    double sign, std::int32_t i, std::int32_t count, double value, double tolerance);

}  // namespace filterdesign::detail::extended
