#pragma once
// The whole state of one firdesign run, owned by the driver for the run.
#include <cstdint>

#include "firdesign/user_hooks.h"
#include "library/design_run.h"
#include "remez/design_spec.h"
#include "remez/grid_problem.h"

namespace filterdesign::detail {

inline constexpr std::int32_t maxResponsePoints = 4001;  // 10 x 400 + 1
inline constexpr std::int32_t listingUnit = 6;
inline constexpr std::int32_t coefficientUnit = 2;
inline constexpr std::int32_t responseUnit = 15;

struct FirDesign {
  DesignSpec request;
  GridProblem problem;
  ProblemShape shape;
  HookState hooks;
  DesignRun run;                  // how the engine went, for the console lines written after it
  double pi;                      // 4 arctan(1), 64-bit; problem.twoPi = 2 pi
  float H[extremalCapacity + 1];  // H[1..halfCount], the first half of the taps
  float responseStep;
  std::int32_t responsePointCount;
  float responseFrequencies[maxResponsePoints + 1];
  float responseValues[maxResponsePoints + 1];
  bool responsePointFaulted[maxResponsePoints + 1];  // raised a fault when computed on the pool
};

}  // namespace filterdesign::detail
