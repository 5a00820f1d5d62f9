// The lower bound from multipliers (lpcheck/multiplier_bound.h): exact on
// small problems whose optimum is known, 0 where the multipliers say
// nothing, and never above the optimum whatever the multipliers.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

#include "lpcheck/lp_minimax.h"
#include "lpcheck/multiplier_bound.h"

namespace {

// A constant (one term, weight 1) against D = 0 at one point and 1 at
// another: the best constant is 1/2, its error 1/2. Any multipliers with
// a part orthogonal to the constant prove it.
TEST(MultiplierLowerBound, ExactOnTwoPoints) {
  const std::vector<long double> terms = {1.0L, 1.0L}, desired = {0.0L, 1.0L};
  const struct {
    std::vector<long double> mu;
    long double bound;
  } table[] = {
      {{1.0L, -1.0L}, 0.5L},  // already orthogonal
      {{1.0L, 0.0L}, 0.5L},   // projected onto (1/2, -1/2)
      {{3.0L, -1.0L}, 0.5L},  // (1, -1) after the projection
      {{0.0L, 0.0L}, 0.0L},
  };
  for (const auto& row : table) {
    EXPECT_NEAR(static_cast<double>(lpcheck::multiplierLowerBound(terms, 1, desired, row.mu)),
                static_cast<double>(row.bound), 1e-18)
        << row.mu[0] << ", " << row.mu[1];
  }
}

TEST(MultiplierLowerBound, NothingFromTooFewPointsOrMismatchedArrays) {
  // Two terms on two points: every value can be met, the bound is 0.
  EXPECT_EQ(lpcheck::multiplierLowerBound({1, 0, 0, 1}, 2, {1, 2}, {1, -1}), 0.0L);
  EXPECT_EQ(lpcheck::multiplierLowerBound({1, 1}, 1, {0, 1}, {1, -1, 0}), 0.0L);
  EXPECT_EQ(lpcheck::multiplierLowerBound({1, 1, 1}, 1, {0, 1}, {1, -1}), 0.0L);
}

// Random multipliers on random points of a lowpass grid problem bound its
// optimum from below, which the LP bounds from above; the LP's own bound
// meets it.
TEST(MultiplierLowerBound, NeverAboveTheOptimum) {
  lpcheck::MinimaxProblem problem;
  problem.basis = lpcheck::Basis::linearPhase(21, false);
  for (int i = 0; i <= 400; ++i) {
    const double f = i < 200 ? 0.2 * i / 199.0 : 0.3 + 0.2 * (i - 200) / 200.0;
    problem.frequency.push_back(f);
    problem.desired.push_back(i < 200 ? 1.0 : 0.0);
    problem.weight.push_back(i < 200 ? 1.0 : 10.0);
  }
  const lpcheck::MinimaxSolution lp = lpcheck::solveByCuts(problem);
  ASSERT_TRUE(lp.solved) << lp.message;
  EXPECT_LE(lp.maxError, lp.lowerBound * (1 + 1e-9));
  const std::size_t n = static_cast<std::size_t>(problem.basis.count);
  std::mt19937_64 random(7);
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<long double> terms, desired, mu;
    for (std::size_t j = 0; j < n + 1 + static_cast<std::size_t>(trial % 5); ++j) {
      const std::size_t p = random() % problem.frequency.size();
      for (std::size_t k = 0; k < n; ++k) {
        terms.push_back(problem.weight[p] * problem.basis.term(static_cast<int>(k), problem.frequency[p]));
      }
      desired.push_back(static_cast<long double>(problem.weight[p]) * problem.desired[p]);
      mu.push_back(std::uniform_real_distribution<double>(-1, 1)(random));
    }
    EXPECT_LE(static_cast<double>(lpcheck::multiplierLowerBound(terms, n, desired, mu)), lp.maxError * (1 + 1e-12))
        << "trial " << trial;
  }
}

}  // namespace
