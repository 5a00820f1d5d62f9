/*
 * Parses a response file record by record into points, stopping at the first bad record, and
 * guesses the scale from the values. ok is set only after the last record has been read and at
 * least one point found.
 */
#include "tools/response_points.h"

#include "tools/number_text.h"

namespace filterdesign::detail {

ResponseFileResult readResponseFile(std::string_view contents, std::string_view name) {
  ResponseFileResult result;
  RecordScanner records(contents);
  std::string_view record;
  while (records.next(record)) {
    const auto fields = recordFields(record);
    // Blank records still count in number(), so the positions in messages match the file.
    if (fields.empty()) continue;
    const std::string where = std::string(name) + ":" + std::to_string(records.number()) + ": ";
    if (fields.size() != 2) {
      result.error =
          where + "a response record holds a frequency and a value, not " + std::to_string(fields.size()) + " fields";
      return result;
    }
    const NumberText frequency = readNumber(fields[0]);
    const NumberText value = readNumber(fields[1]);
    if (frequency.kind != NumberKind::Number || value.kind != NumberKind::Number) {
      // When both fields are bad, the frequency is the one reported.
      const bool first = frequency.kind != NumberKind::Number;
      result.error = where + numberObjection(first ? frequency : value, first ? fields[0] : fields[1]);
      return result;
    }
    result.points.push_back({frequency.value64, value.value64});
  }
  if (result.points.empty()) {
    result.error = std::string(name) + ": no points to draw";
    return result;
  }
  result.ok = true;
  return result;
}

// An empty list counts as dB, since no value speaks against it; readResponseFile refuses such a
// file beforehand.
bool looksLikeDecibels(const std::vector<ResponsePoint>& points) {
  bool allZero = true;
  for (const ResponsePoint& point : points) {
    if (point.value < 0.0) return true;
    if (point.value != 0.0) allZero = false;
  }
  return allZero;
}

}  // namespace filterdesign::detail
