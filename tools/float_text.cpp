/*
 * Both overloads share one template around std::to_chars, which, given no precision, writes the
 * fewest digits that read back exactly, whatever the locale.
 */
#include "tools/float_text.h"

#include <charconv>

namespace filterdesign::detail {

namespace {

template <typename Real>
std::string shortest(Real value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

}  // namespace

std::string shortestText(float value) { return shortest(value); }

std::string shortestText(double value) { return shortest(value); }

}  // namespace filterdesign::detail
