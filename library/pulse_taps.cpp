// The pulse generators' taps for a caller: the dialogue's checks, the tap
// loop and the subfilter order of the programs, with the exceptions masked.
#include "pulse/pulse_taps.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "io/narrowing.h"
#include "library/filter_design.h"
#include "library/stored_real.h"
#include "pulse/pulse_design.h"
#include "pulse/pulse_program.h"
#include "remez/fault_flags.h"

namespace filterdesign {

using namespace detail;

static_assert(maxPulseTaps == maxTapCount);

namespace {

void refuse(PulseTaps& taps, const char* text) {
  // The console message without its carriage control.
  if (text[0] == ' ') ++text;
  std::snprintf(taps.message, sizeof taps.message, "%s", text);
}

PulseTaps pulseTaps(const PulseProgram& program, const PulseRequest& request) {
  PulseTaps taps;
  MaskedRegion masked;
  PulseDesign design;
  const std::optional<float> FS = storedReal32(request.FS);
  if (!FS) {
    refuse(taps, "FS IS NOT A FINITE 32-BIT REAL.");
    return taps;
  }
  design.FS = *FS;
  if (const char* objection = symbolRateObjection(design)) {
    refuse(taps, objection);
    return taps;
  }
  design.M = request.M;
  design.L = request.L;
  // A NaN ALPHA is refused by the range check; a non-finite value converts
  // exactly.
  design.ALPHA = std::isfinite(request.ALPHA) ? round32(request.ALPHA) : static_cast<float>(request.ALPHA);
  if (const char* objection = spanObjection(design)) {
    refuse(taps, objection);
    return taps;
  }
  formSymbolPeriod(program, design);
  formSpan(design);

  taps.tapCount = design.tapCount;
  for (std::int32_t i = -design.halfSpan; i <= design.halfSpan; ++i) {
    taps.t[i + design.halfSpan] = round64(tapTime(program, design, i));
    taps.g[i + design.halfSpan] = round64(windowedTap(program, design, i));
  }
  // Subfilter i holds the taps i - M*L, i - M*L + M, ... up to M*L - 1.
  taps.M = design.M;
  taps.subfilterLength = 2 * design.L;
  for (std::int32_t i = 0; i < design.M; ++i) {
    for (std::int32_t tap = i - design.halfSpan; tap <= design.halfSpan - 1; tap += design.M) {
      const std::int32_t j = (tap + design.halfSpan - i) / design.M;
      taps.subfilters[i * taps.subfilterLength + j] = taps.g[tap + design.halfSpan];
    }
  }
  if (faultRaised()) {
    taps = PulseTaps{};
    refuse(taps, "FLOATING-POINT ERROR IN THE TAPS: AN OVERFLOW, DIVISION BY 0 OR INVALID OPERATION");
    return taps;
  }
  taps.ok = true;
  return taps;
}

}  // namespace

PulseTaps squareRootRaisedCosineTaps(const PulseRequest& request) {
  return pulseTaps(rootRaisedCosineProgram, request);
}

PulseTaps raisedCosineTaps(const PulseRequest& request) { return pulseTaps(raisedCosineProgram, request); }

}  // namespace filterdesign
