#pragma once
// The points of a response file: firdesign's (frequency, response) file,
// whose values are gains or dB as its plot-scale answer chose, and the pulse
// generators' response files, in dB relative to 0 Hz. Two numbers a record,
// blank records passed over.
#include <string>
#include <string_view>
#include <vector>

namespace filterdesign::detail {

struct ResponsePoint {
  double frequency;  // Hz
  double value;      // dB or gain
};

struct ResponseFileResult {
  bool ok = false;
  std::vector<ResponsePoint> points;
  std::string error;  // one line, without the program's name, when !ok
};

ResponseFileResult readResponseFile(std::string_view contents, std::string_view name);

// A scale told from the values alone: gains are never negative, while a dB
// response has negative levels or, relative to 0 Hz, is 0 everywhere. So dB
// when some value is negative or every value is zero, linear otherwise.
bool looksLikeDecibels(const std::vector<ResponsePoint>& points);

}  // namespace filterdesign::detail
