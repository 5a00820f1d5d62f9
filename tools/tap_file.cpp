#include "tools/tap_file.h"

#include <cstdlib>

#include "tools/number_text.h"

namespace filterdesign::detail {

namespace {

struct Reader {
  std::string_view name;
  TapFileResult result;

  bool fail(std::size_t record, const std::string& text) {
    result.ok = false;
    result.error.assign(name);
    if (record > 0) result.error.append(":").append(std::to_string(record));
    result.error.append(": ").append(text);
    return false;
  }

  bool addTap(std::size_t record, std::string_view field) {
    const auto number = readNumber(field);
    if (!number) return fail(record, "text where a number belongs: " + quoted(field));
    if (!number->fits32) return fail(record, "tap " + quoted(field) + " is beyond the range of a 32-bit real");
    result.file.taps32.push_back(number->value32);
    result.file.taps64.push_back(number->value64);
    return true;
  }
};

}  // namespace

TapFileResult readTapFile(std::string_view contents, std::string_view name) {
  Reader reader{name, {}};
  const auto records = fileRecords(contents);

  // Record numbers in messages count from 1 and include blank records.
  std::size_t first = 0;
  while (first < records.size() && recordFields(records[first]).empty()) ++first;
  if (first == records.size()) {
    reader.fail(0, "no taps: the file is empty");
    return reader.result;
  }

  const auto head = recordFields(records[first]);
  if (head.size() == 1) {
    reader.result.file.kind = TapFileKind::Coefficients;
    if (!isIntegerText(head[0])) {
      reader.fail(first + 1,
                  "no length: the first record of a coefficient file is the tap count, not " + quoted(head[0]));
      return reader.result;
    }
    const long length = std::strtol(std::string(head[0]).c_str(), nullptr, 10);
    if (length < 1 || length > 100000) {
      reader.fail(first + 1, "the length " + quoted(head[0]) + " is no tap count");
      return reader.result;
    }
    for (std::size_t r = first + 1; r < records.size(); ++r) {
      const auto fields = recordFields(records[r]);
      if (fields.empty()) continue;
      if (fields.size() != 1) {
        reader.fail(r + 1, "a coefficient record holds one tap, not " + std::to_string(fields.size()) + " fields");
        return reader.result;
      }
      if (!reader.addTap(r + 1, fields[0])) return reader.result;
    }
    const auto count = reader.result.file.taps32.size();
    if (count != static_cast<std::size_t>(length)) {
      reader.fail(0, "the length says " + std::to_string(length) + " taps but the file holds " + std::to_string(count));
      return reader.result;
    }
  } else if (head.size() == 2) {
    reader.result.file.kind = TapFileKind::List;
    for (std::size_t r = first; r < records.size(); ++r) {
      const auto fields = recordFields(records[r]);
      if (fields.empty()) continue;
      if (fields.size() != 2) {
        reader.fail(r + 1, "a list record holds t and g(t), not " + std::to_string(fields.size()) + " fields");
        return reader.result;
      }
      if (!readNumber(fields[0])) {
        reader.fail(r + 1, "text where a number belongs: " + quoted(fields[0]));
        return reader.result;
      }
      if (!reader.addTap(r + 1, fields[1])) return reader.result;
    }
  } else {
    reader.fail(first + 1, "neither a coefficient file (the length alone) nor a list file (t and g(t)): " +
                               std::to_string(head.size()) + " fields");
    return reader.result;
  }
  reader.result.ok = true;
  return reader.result;
}

}  // namespace filterdesign::detail
