/*
 * Maps API request bodies to answers. The routes that take a body go through `guarded`, which
 * parses it, hands the JSON to the route's lambda and turns exceptions into error answers.
 * computeAnswer is also what runComputeChild calls in the child process, with the route and body
 * it read from its standard input.
 */
#include "web/api_routes.h"

#include <new>

#include "library/extended_design.h"
#include "library/version.h"
#include "web/design_answer.h"
#include "web/design_spec.h"
#include "web/export_answer.h"
#include "web/extended_call.h"
#include "web/pulse_answer.h"

namespace firdesign_web {

namespace {

// Runs `answer` on the parsed body; a refusal becomes its 400 answer and a
// failed allocation a 500, so that no exception leaves a route.
template <typename Compute>
Answer guarded(std::string_view body, Compute compute) {
  // Parsing happens inside the try, so a refusal it throws is answered like one from the
  // computation. Catching by reference keeps a DesignFailure whole, which lets refusalAnswer find
  // its outcome by dynamic_cast. bad_alloc must be caught before std::exception, its base, or it
  // would get the general message.
  try {
    return compute(parseBody(body));
  } catch (const RequestRefusal& refusal) {
    return refusalAnswer(refusal);
  } catch (const std::bad_alloc&) {
    return errorAnswer(500, "not enough memory for this request", "");
  } catch (const std::exception& error) {
    return errorAnswer(500, std::string("the request failed: ") + error.what(), "");
  }
}

}  // namespace

Answer computeAnswer(std::string_view route, std::string_view body) {
  if (route == "/api/design") {
    return guarded(body, [](const Json& json) { return jsonAnswer(designJson(readDesignSpec(json))); });
  }
  if (route == "/api/minimum-length") {
    return guarded(body, [](const Json& json) { return jsonAnswer(minimumLengthJson(readLengthSpec(json))); });
  }
  // An unknown route is answered without parsing its body.
  return errorAnswer(404, "no such route", "");
}

Answer pulseAnswer(std::string_view body) {
  return guarded(body, [](const Json& json) { return jsonAnswer(pulseJson(json)); });
}

Answer exportRouteAnswer(std::string_view body) {
  // exportAnswer's result is returned as it is, without the jsonAnswer wrapping used by the other
  // routes here.
  return guarded(body, [](const Json& json) { return exportAnswer(json); });
}

Answer versionAnswer(int workers, double timeLimit) {
  return jsonAnswer({{"name", "firdesign-web"},
                     {"version", filterdesign::version()},
                     {"extended_path", extendedPathAvailable()},
                     {"minimum_length", true},
                     {"workers", workers},
                     {"time_limit", timeLimit},
                     {"largest_body", largestBody},
                     {"exact_max_taps", filterdesign::maxFilterLength},
                     {"exact_max_bands", filterdesign::maxBands},
                     {"extended_max_taps", filterdesign::extendedMaxTaps},
                     {"extended_max_bands", filterdesign::extendedMaxBands}});
}

}  // namespace firdesign_web
