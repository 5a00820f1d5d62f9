#pragma once
// The API's answers, one call per route, each catching its own refusals.
#include <string_view>

#include "web/api_answer.h"

namespace firdesign_web {

// The largest request body the server reads.
inline constexpr std::size_t largestBody = 64 * 1024;

// POST /api/design or /api/minimum-length (the routes the compute pool
// runs in a child process); 404 for any other route.
Answer computeAnswer(std::string_view route, std::string_view body);

Answer pulseAnswer(std::string_view body);
Answer exportRouteAnswer(std::string_view body);

// GET /api/version: the suite's version and what this build designs.
Answer versionAnswer(int workers, double timeLimit);

}  // namespace firdesign_web
