#pragma once
// POST /api/design and POST /api/minimum-length: a design request in, the
// design as JSON out.
#include "web/design_spec.h"
#include "web/request_fields.h"

namespace firdesign_web {

// The design of `spec` on its path: taps, outcome, message, converged,
// deviation, band_deviations (the exact path's as its listing computes
// them; the extended path's measured), band_deviations_db,
// measured_band_deviations (from the taps on a dense evaluation),
// certificate {lower, upper, gap} (null on the exact path, which proves
// nothing of its 32-bit taps), transition_peaks (the exact path's measured
// from its taps), extremal_frequencies
// (Hz), iterations, iteration_deviations, warnings [{kind, message}] and
// response {frequencies, db}. A design the path refuses or cannot make
// throws DesignFailure (RequestRefusal for a malformed request).
Json designJson(const DesignSpec& spec);

// The shortest design that meets the deviations of `spec`, as designJson
// returns it, with numtaps set to its length.
Json minimumLengthJson(const LengthSpec& spec);

}  // namespace firdesign_web
