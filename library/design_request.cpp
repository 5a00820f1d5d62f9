#include "library/design_request.h"

#include <cstdio>
#include <optional>
#include <string>

#include "io/narrowing.h"
#include "io/render.h"
#include "library/stored_real.h"
#include "remez/problem_setup.h"

namespace filterdesign::detail {

namespace {

using Message = char[sizeof(filterdesign::DesignResult::message)];

bool refuse(Message& message, const char* text) {
  std::snprintf(message, sizeof message, "%s", text);
  return false;
}

// The dialogue's out-of-bounds record without its carriage control, e.g.
// "EDGE(   3)=    .62500  OUT OF BOUNDS".
bool refuseEdge(Message& message, std::int32_t index, double normalized) {
  std::string text = "EDGE(";
  appendInteger(text, index, 4);
  text += ")=";
  appendFixed(text, normalized, 10, 5);
  text += "  OUT OF BOUNDS";
  return refuse(message, text.c_str());
}

bool refuseBandValue(Message& message, const char* what, std::int32_t band) {
  char text[sizeof message];
  std::snprintf(text, sizeof text, "%s OF BAND %d IS NOT A FINITE 32-BIT REAL", what, band);
  return refuse(message, text);
}

}  // namespace

bool acceptDesignRequest(const filterdesign::DesignRequest& request, DesignSpec& answers, Message& message) {
  message[0] = '\0';
  answers = DesignSpec{};
  // The dialogue's checks of length, type and band count, in its order.
  const FilterNumbersObjection objection =
      filterNumbersObjection(request.filterLength, static_cast<std::int32_t>(request.type), request.bandCount);
  if (objection != FilterNumbersObjection::None) return refuse(message, filterNumbersObjectionText(objection));
  if (request.iterationLimit < 1 || request.iterationLimit > filterdesign::maxIterationLimit) {
    return refuse(message, "ITERATION LIMIT MUST BE 1 TO 1000");
  }
  answers.plotScale = 'L';
  answers.samplingFrequency = request.samplingFrequency;
  answers.filterLength = request.filterLength;
  answers.filterType = static_cast<std::int32_t>(request.type);
  answers.bandCount = request.bandCount;
  answers.gridDensity = request.gridDensity <= 0 ? defaultGridDensity : request.gridDensity;
  answers.userAmplitude = 'N';
  answers.userWeighting = 'N';

  // Each edge is divided in extended precision and stored in 64 bits; the
  // first one outside 0 to 0.5 is refused (a NaN as well, which no typed
  // answer gives).
  const std::int32_t edgeCount = 2 * request.bandCount;
  for (std::int32_t j = 1; j <= edgeCount; ++j) {
    answers.EDGE[j] = normalizedEdge(request.edges[j - 1], request.samplingFrequency);
    if (!(answers.EDGE[j] >= 0.0 && answers.EDGE[j] <= 0.5)) return refuseEdge(message, j, answers.EDGE[j]);
  }
  answers.totalBandWidth = sumBandWidths(answers.EDGE, request.bandCount);

  for (std::int32_t b = 1; b <= request.bandCount; ++b) {
    const std::optional<float> desired = storedReal32(request.desired[b - 1]);
    if (!desired) return refuseBandValue(message, "DESIRED VALUE", b);
    // A Hilbert transformer holds its entered magnitudes negated.
    answers.desiredValues[b] = answers.filterType == 3 ? -*desired : *desired;
    const std::optional<float> weight = storedReal32(request.weights[b - 1]);
    if (!weight) return refuseBandValue(message, "WEIGHT", b);
    answers.WT[b] = *weight;
  }

  // The program makes this check in its set-up, after the dialogue.
  if (!checkGridCapacity(answers.gridDensity, cosineCountOf(answers.filterLength, answers.filterType))) {
    return refuse(message, "FILTER LENGTH*GRID DENSITY too large. Array dimensions exceeded.");
  }
  return true;
}

}  // namespace filterdesign::detail
