#pragma once
// POST /api/pulse: the taps of the two pulse generators.
#include "web/request_fields.h"

namespace firdesign_web {

// The body holds kind ("srrc" or "rc"), fs, m, l and alpha. The answer
// holds t and taps (2 m l + 1 of each), subfilters (m rows of 2 l) and
// response {frequencies, db} up to half the sampling rate fs * m. A
// generator's refusal throws DesignFailure with its message.
Json pulseJson(const Json& body);

}  // namespace firdesign_web
