/*
 * Maps each DesignStatus to a fixed lowercase name, a string literal the caller must not free.
 */
#include "library/filter_design.h"

namespace filterdesign {

const char* to_string(DesignStatus status) {
  // With no default label, compilers that check enum switches can warn when a new enumerator lacks
  // a name.
  switch (status) {
    case DesignStatus::Converged: return "converged";
    case DesignStatus::IterationLimit: return "iteration_limit";
    case DesignStatus::DeviationStalled: return "deviation_stalled";
    case DesignStatus::TooFewGridPoints: return "too_few_grid_points";
    case DesignStatus::GridSpacingBelowPrecision: return "grid_spacing_below_precision";
    case DesignStatus::SymmetryFactorZero: return "symmetry_factor_zero";
    case DesignStatus::ZeroWeight: return "zero_weight";
    case DesignStatus::BrokeDownInRounding: return "broke_down_in_rounding";
    case DesignStatus::InvalidRequest: return "invalid_request";
    case DesignStatus::GapAboveTolerance: return "gap_above_tolerance";
    case DesignStatus::ForcedZero: return "forced_zero";
    case DesignStatus::OutOfMemory: return "out_of_memory";
  }
  // Reached only by a value matching no case, such as a cast integer; the text then equals
  // InvalidRequest's.
  return "invalid_request";
}

}  // namespace filterdesign
