#include "extended/maximum_refinement.h"

#include <cmath>

namespace filterdesign::detail::extended {

namespace {

constexpr std::int32_t evaluationLimit = 60;
// (3 - sqrt(5)) / 2: the golden-section fraction.
constexpr long double golden = 0.3819660112501051517954131656343618822797L;

template <class Real>
struct Peak {
  Real f;
  Real value;
};

// Brent's search in Real arithmetic (the format the function is formed in).
template <class Real, class Function>
Peak<Real> brentMaximum(Function g, const void* context, Real low, Real lowValue, Real high, Real highValue, Real start,
                        Real startValue, Real tolerance) {
  // Brent's minimisation of -g, its first parabola through the bracket's
  // ends (whose values are known) and the start.
  Real a = low, b = high;
  Real x = start, w = high, v = low;
  Real fx = -startValue, fw = -highValue, fv = -lowValue;
  if (fv < fw) {
    const Real t = v, ft = fv;
    v = w, fv = fw;
    w = t, fw = ft;
  }
  Real d = Real(0), e = b - a;
  for (std::int32_t evaluation = 0; evaluation < evaluationLimit; ++evaluation) {
    const Real middle = Real(0.5) * (a + b);
    const Real tol1 = tolerance;
    const Real tol2 = Real(2) * tol1;
    if (std::fabs(x - middle) <= tol2 - Real(0.5) * (b - a)) break;
    bool goldenStep = true;
    if (std::fabs(e) > tol1) {
      Real r = (x - w) * (fx - fv);
      Real q = (x - v) * (fx - fw);
      Real p = (x - v) * q - (x - w) * r;
      q = Real(2) * (q - r);
      if (q > Real(0)) p = -p;
      q = std::fabs(q);
      r = e;
      e = d;
      if (std::fabs(p) < std::fabs(Real(0.5) * q * r) && p > q * (a - x) && p < q * (b - x)) {
        d = p / q;
        const Real u = x + d;
        if (u - a < tol2 || b - u < tol2) d = x < middle ? tol1 : -tol1;
        goldenStep = false;
      }
    }
    if (goldenStep) {
      e = x >= middle ? a - x : b - x;
      d = static_cast<Real>(golden) * e;
    }
    // A parabolic step this short has found the peak to the tolerance: the
    // bracket need not close around it.
    const bool finalStep = !goldenStep && std::fabs(d) < tol1;
    const Real u = std::fabs(d) >= tol1 ? x + d : x + (d > Real(0) ? tol1 : -tol1);
    const Real fu = -g(context, u);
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

}  // namespace

Maximum refineMaximum(ScalarFunction g, const void* context, long double low, long double lowValue, long double high,
                      long double highValue, long double start, long double startValue, long double tolerance) {
  const Peak<long double> peak =
      brentMaximum<long double>(g, context, low, lowValue, high, highValue, start, startValue, tolerance);
  return {peak.f, peak.value};
}

namespace {

// A maximum found at sample i refined on the bracket of its neighbours (at
// an end, towards the neighbour when g rises from the end); the sample is
// kept where nothing larger is found, and where only as large a value is
// found when `keepOnTie`.
template <class Real, class Function>
Peak<Real> sampledPeak(Function g, const void* context, const Real* f, const Real* values, Real sign, std::int32_t i,
                       std::int32_t count, Real value, Real tolerance, bool keepOnTie) {
  const Peak<Real> kept{f[i], value};
  if (count < 2) return kept;
  if (i == 0 || i == count - 1) {
    const std::int32_t neighbour = i == 0 ? 1 : count - 2;
    const Real step = (f[neighbour] - f[i]) * (Real(1) / Real(1000));
    const Real probe = f[i] + step;
    const Real probeValue = g(context, probe);
    if (!(probeValue > value)) return kept;
    const Real neighbourValue = sign * values[neighbour];
    const Peak<Real> inner =
        i == 0
            ? brentMaximum<Real>(g, context, f[i], value, f[neighbour], neighbourValue, probe, probeValue, tolerance)
            : brentMaximum<Real>(g, context, f[neighbour], neighbourValue, f[i], value, probe, probeValue, tolerance);
    return inner.value > value ? inner : kept;
  }
  const Peak<Real> inner = brentMaximum<Real>(g, context, f[i - 1], sign * values[i - 1], f[i + 1],
                                              sign * values[i + 1], f[i], value, tolerance);
  return inner.value > value || (!keepOnTie && inner.value == value) ? inner : kept;
}

}  // namespace

Maximum refineSampledMaximum(ScalarFunction g, const void* context, const long double* f, const long double* values,
                             long double sign, std::int32_t i, std::int32_t count, long double value,
                             long double tolerance) {
  const Peak<long double> peak =
      sampledPeak<long double>(g, context, f, values, sign, i, count, value, tolerance, false);
  return {peak.f, peak.value};
}

RoundedMaximum refineRoundedMaximum(RoundedFunction g, const void* context, const double* f, const double* values,
                                    double sign, std::int32_t i, std::int32_t count, double value, double tolerance) {
  const Peak<double> peak = sampledPeak<double>(g, context, f, values, sign, i, count, value, tolerance, true);
  return {peak.f, peak.value, peak.f != f[i]};
}

}  // namespace filterdesign::detail::extended
