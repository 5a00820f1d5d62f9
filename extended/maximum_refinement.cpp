#include "extended/maximum_refinement.h"

#include <cmath>

namespace filterdesign::detail::extended {

namespace {

constexpr std::int32_t evaluationLimit = 60;
// (3 - sqrt(5)) / 2: the golden-section fraction.
constexpr long double golden = 0.3819660112501051517954131656343618822797L;

}  // namespace

Maximum refineMaximum(ScalarFunction g, const void* context, long double low, long double lowValue, long double high,
                      long double highValue, long double start, long double startValue, long double tolerance) {
  // Brent's minimisation of -g, its first parabola through the bracket's
  // ends (whose values are known) and the start.
  long double a = low, b = high;
  long double x = start, w = high, v = low;
  long double fx = -startValue, fw = -highValue, fv = -lowValue;
  if (fv < fw) {
    const long double t = v, ft = fv;
    v = w, fv = fw;
    w = t, fw = ft;
  }
  long double d = 0.0L, e = b - a;
  for (std::int32_t evaluation = 0; evaluation < evaluationLimit; ++evaluation) {
    const long double middle = 0.5L * (a + b);
    const long double tol1 = tolerance;
    const long double tol2 = 2.0L * tol1;
    if (fabsl(x - middle) <= tol2 - 0.5L * (b - a)) break;
    bool goldenStep = true;
    if (fabsl(e) > tol1) {
      long double r = (x - w) * (fx - fv);
      long double q = (x - v) * (fx - fw);
      long double p = (x - v) * q - (x - w) * r;
      q = 2.0L * (q - r);
      if (q > 0.0L) p = -p;
      q = fabsl(q);
      r = e;
      e = d;
      if (fabsl(p) < fabsl(0.5L * q * r) && p > q * (a - x) && p < q * (b - x)) {
        d = p / q;
        const long double u = x + d;
        if (u - a < tol2 || b - u < tol2) d = x < middle ? tol1 : -tol1;
        goldenStep = false;
      }
    }
    if (goldenStep) {
      e = x >= middle ? a - x : b - x;
      d = golden * e;
    }
    // A parabolic step this short has found the peak to the tolerance: the
    // bracket need not close around it.
    const bool finalStep = !goldenStep && fabsl(d) < tol1;
    const long double u = fabsl(d) >= tol1 ? x + d : x + (d > 0.0L ? tol1 : -tol1);
    const long double fu = -g(context, u);
    if (!(fu == fu)) break;  // NaN: keep what was found
    if (fu <= fx) {
      if (u >= x) {
        a = x;
      } else {
        b = x;
      }
      v = w, fv = fw;
      w = x, fw = fx;
      x = u, fx = fu;
    } else {
      if (u < x) {
        a = u;
      } else {
        b = u;
      }
      if (fu <= fw || w == x) {
        v = w, fv = fw;
        w = u, fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u, fv = fu;
      }
    }
    if (finalStep) break;
  }
  return {x, -fx};
}

Maximum refineSampledMaximum(ScalarFunction g, const void* context, const long double* f, const long double* values,
                             long double sign, std::int32_t i, std::int32_t count, long double value,
                             long double tolerance) {
  if (count < 2) return {f[i], value};
  if (i == 0 || i == count - 1) {
    const std::int32_t neighbour = i == 0 ? 1 : count - 2;
    const long double step = (f[neighbour] - f[i]) * 1.0E-3L;
    const long double probe = f[i] + step;
    const long double probeValue = g(context, probe);
    if (!(probeValue > value)) return {f[i], value};
    const long double neighbourValue = sign * values[neighbour];
    const Maximum inner =
        i == 0 ? refineMaximum(g, context, f[i], value, f[neighbour], neighbourValue, probe, probeValue, tolerance)
               : refineMaximum(g, context, f[neighbour], neighbourValue, f[i], value, probe, probeValue, tolerance);
    return inner.value > value ? inner : Maximum{f[i], value};
  }
  const Maximum inner =
      refineMaximum(g, context, f[i - 1], sign * values[i - 1], f[i + 1], sign * values[i + 1], f[i], value, tolerance);
  return inner.value >= value ? inner : Maximum{f[i], value};
}

}  // namespace filterdesign::detail::extended
