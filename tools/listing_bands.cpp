/*
 * Picks the band table out of a design listing by the labels that begin its lines. One pass over
 * the records gathers the numbers of each row, the sampling frequency and the kind of design;
 * after it the row lengths are compared, and column b of the rows becomes band b. The result's
 * status separates a listing that was read from one that is faulty and from a text without a band
 * table.
 */
#include "tools/listing_bands.h"

#include "tools/number_text.h"

namespace filterdesign::detail {

namespace {

// The rows of the band table, in the order the listing writes them; the
// longer label first where one begins another.
enum Row { Lower, Upper, DesiredValue, DesiredSlope, Weighting, DeviationDb, Deviation, rowCount };

constexpr std::string_view rowLabels[rowCount] = {
    "LOWER BAND EDGE", "UPPER BAND EDGE", "DESIRED VALUE", "DESIRED SLOPE", "WEIGHTING", "DEVIATION IN DB", "DEVIATION",
};

std::string_view trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

}  // namespace

ListingResult readListing(std::string_view contents, std::string_view name) {
  ListingResult result;
  std::vector<double> rows[rowCount];
  double samplingFrequency = 0.0;
  bool haveFrequency = false;
  ListedKind kind = ListedKind::Multiband;
  // Record 0 stands for the file as a whole: the message then reads "name: text" instead of
  // "name:12: text".
  auto bad = [&](std::size_t record, const std::string& text) {
    result.status = ListingResult::Status::Bad;
    result.error.assign(name);
    if (record > 0) result.error.append(":").append(std::to_string(record));
    result.error.append(": ").append(text);
    return result;
  };

  RecordScanner records(contents);
  std::string_view record;
  while (records.next(record)) {
    const std::string_view line = trimmed(record);
    if (line.rfind("SAMPLING FREQUENCY =", 0) == 0 && !haveFrequency) {
      const auto fields = recordFields(line.substr(20));
      const NumberText number = fields.size() == 1 ? readNumber(fields[0]) : NumberText{};
      // The negated comparison refuses NaN as well as zero and negative values.
      if (number.kind != NumberKind::Number || !(number.value64 > 0.0)) {
        return bad(records.number(), "no sampling frequency in \"SAMPLING FREQUENCY =\"");
      }
      samplingFrequency = number.value64;
      haveFrequency = true;
      continue;
    }
    if (line == "DIFFERENTIATOR") kind = ListedKind::Differentiator;
    if (line == "HILBERT TRANSFORMER") kind = ListedKind::Hilbert;
    for (int row = 0; row < rowCount; ++row) {
      const std::string_view label = rowLabels[row];
      // A space must follow the label. "DEVIATION IN DB" also begins with "DEVIATION" and a space,
      // so the longer label has to be tried first, and the break below stops the shorter one from
      // taking "IN" for a number.
      if (line.rfind(label, 0) != 0 || line.size() == label.size() || line[label.size()] != ' ') continue;
      const auto fields = recordFields(line.substr(label.size()));
      for (const std::string_view field : fields) {
        const NumberText number = readNumber(field);
        if (number.kind != NumberKind::Number) {
          return bad(records.number(), std::string(label) + ": " + numberObjection(number, field));
        }
        // Values are appended, so a label that occurs again further down continues its row with
        // more bands.
        rows[row].push_back(number.value64);
      }
      break;
    }
  }
  const std::size_t bandCount = rows[Lower].size();
  // Without a lower band edge there is no table, and the result goes back with its initial status
  // before a missing sampling frequency could count as an error.
  if (bandCount == 0) return result;
  if (!haveFrequency) return bad(0, "a band table without a sampling frequency");
  const std::size_t desiredCount = rows[DesiredValue].size() + rows[DesiredSlope].size();
  if (rows[Upper].size() != bandCount || (desiredCount != 0 && desiredCount != bandCount) ||
      (!rows[Deviation].empty() && rows[Deviation].size() != bandCount)) {
    return bad(0, "the rows of the band table disagree in their number of bands");
  }
  // A row of slopes settles the kind, whatever the heading lines said.
  if (!rows[DesiredSlope].empty()) kind = ListedKind::Differentiator;
  const std::vector<double>& desired = rows[DesiredSlope].empty() ? rows[DesiredValue] : rows[DesiredSlope];
  result.requirements.samplingFrequency = samplingFrequency;
  result.requirements.kind = kind;
  for (std::size_t b = 0; b < bandCount; ++b) {
    ListedBand band;
    band.lower = rows[Lower][b];
    band.upper = rows[Upper][b];
    band.hasDesired = !desired.empty();
    if (band.hasDesired) band.desired = desired[b];
    // A deviation is measured from the desired value, so without one it is not passed on.
    band.hasDeviation = band.hasDesired && !rows[Deviation].empty();
    if (band.hasDeviation) band.deviation = rows[Deviation][b];
    result.requirements.bands.push_back(band);
  }
  result.status = ListingResult::Status::Read;
  return result;
}

}  // namespace filterdesign::detail
