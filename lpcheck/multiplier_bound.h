#pragma once
// A lower bound of the weighted Chebyshev problem's optimum that holds
// whatever solver proposed it: for multipliers mu on some of the points
// with sum_i mu(i) W(i) phi(k, f_i) = 0 for every term k, every choice of
// coefficients has
//
//   sum_i mu(i) W(i) (A(f_i) - D(f_i)) = - sum_i mu(i) W(i) D(f_i),
//
// so its largest weighted error on those points, and on any set that holds
// them, is at least |sum_i mu(i) W(i) D(f_i)| / sum_i |mu(i)|. An LP's dual
// values on its active points are such multipliers up to its tolerances;
// projected in long double onto the vectors orthogonal to the weighted
// terms, they give a bound free of those tolerances.
#include <cstddef>
#include <vector>

namespace lpcheck {

// The bound of multipliers `mu` on m points after that projection (by
// Householder reflections). `terms` holds, point by point (m rows of n),
// the weighted terms W phi at the point in any basis of the amplitudes
// (the better conditioned, the smaller the rounding); `weightedDesired` W D
// at each point. 0 when the projection leaves nothing (m <= n, or mu in the
// span of the weighted terms). Exact up to long double rounding in the
// projection. Allocates its work arrays; no global state.
long double multiplierLowerBound(const std::vector<long double>& terms, std::size_t n,
                                 const std::vector<long double>& weightedDesired, const std::vector<long double>& mu);

}  // namespace lpcheck
