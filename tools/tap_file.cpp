/*
 * Tells two tap layouts apart by the field count of the first non-blank record, then gathers the
 * taps in both precisions. One field leads to the coefficient branch, where it is the declared
 * length; two lead to the list branch, where that first record is already data. Both branches send
 * tap texts through Reader::addTap, which grows the two vectors in step, and objections through
 * Reader::fail. The result turns ok only after a branch has run to its end, so a failed one may
 * still hold the taps read before the error.
 */
#include "tools/tap_file.h"

#include <cstdlib>

#include "tools/number_text.h"

namespace filterdesign::detail {

namespace {

// The longest coefficient file firdesign can write, and then some.
constexpr long maxTapCount = 100000;

struct Reader {
  std::string_view name;
  TapFileResult result;

  // Record 0 marks an error of the whole file and leaves the number out: for name "a.cof", record
  // 3 gives "a.cof:3: text" and record 0 gives "a.cof: text". The constant false lets addTap
  // return the call directly.
  bool fail(std::size_t record, const std::string& text) {
    result.ok = false;
    result.error.assign(name);
    if (record > 0) result.error.append(":").append(std::to_string(record));
    result.error.append(": ").append(text);
    return false;
  }

  bool addTap(std::size_t record, std::string_view field) {
    const NumberText number = readNumber(field);
    if (number.kind != NumberKind::Number) return fail(record, numberObjection(number, field));
    if (!number.fits32) return fail(record, "tap " + quoted(field) + " is beyond the range of a 32-bit real");
    if (number.underflows32) {
      return fail(record, "tap " + quoted(field) + " underflows to 0: below the smallest 32-bit real");
    }
    // Both vectors are appended only after every check has passed, so they keep equal lengths and
    // an index means the same tap in each.
    result.file.taps32.push_back(number.value32);
    result.file.taps64.push_back(number.value64);
    return true;
  }
};

}  // namespace

TapFileResult readTapFile(std::string_view contents, std::string_view name) {
  Reader reader{name, {}};
  RecordScanner records(contents);
  std::string_view record;
  std::vector<std::string_view> head;
  // Record numbers in messages count from 1 and include blank records.
  while (head.empty() && records.next(record)) head = recordFields(record);
  if (head.empty()) {
    reader.fail(0, "no taps: the file is empty");
    return reader.result;
  }
  const std::size_t first = records.number();

  if (head.size() == 1) {
    reader.result.file.kind = TapFileKind::Coefficients;
    if (!isIntegerText(head[0])) {
      reader.fail(first, "no length: the first record of a coefficient file is the tap count, not " + quoted(head[0]));
      return reader.result;
    }
    // The copy into a string supplies the terminating null that a view does not promise. strtol
    // saturates on overflow, so a count with too many digits still fails the range check below.
    const long length = std::strtol(std::string(head[0]).c_str(), nullptr, 10);
    if (length < 1 || length > maxTapCount) {
      reader.fail(first, "the length " + quoted(head[0]) + " is no tap count");
      return reader.result;
    }
    std::size_t extra = 0;
    while (records.next(record)) {
      const auto fields = recordFields(record);
      if (fields.empty()) continue;
      if (fields.size() != 1) {
        reader.fail(records.number(),
                    "a coefficient record holds one tap, not " + std::to_string(fields.size()) + " fields");
        return reader.result;
      }
      // Taps beyond the length are checked and counted, not kept.
      if (reader.result.file.taps32.size() == static_cast<std::size_t>(length)) {
        // With a length of 3 and 5 taps in the file, the vectors stay at 3 and `extra` reaches 2,
        // so the message below can report 5. The pops must follow addTap, which has just pushed
        // one entry on each vector.
        if (!reader.addTap(records.number(), fields[0])) return reader.result;
        reader.result.file.taps32.pop_back();
        reader.result.file.taps64.pop_back();
        ++extra;
        continue;
      }
      if (!reader.addTap(records.number(), fields[0])) return reader.result;
    }
    const auto count = reader.result.file.taps32.size() + extra;
    if (count != static_cast<std::size_t>(length)) {
      reader.fail(0, "the length says " + std::to_string(length) + " taps but the file holds " + std::to_string(count));
      return reader.result;
    }
  } else if (head.size() == 2) {
    reader.result.file.kind = TapFileKind::List;
    double firstTime = 0.0;
    std::vector<std::string_view> fields = head;
    // The first record is already in `fields`, so the body runs before another is fetched.
    // `continue` jumps to the loop condition, which is what moves past a blank record.
    do {
      if (fields.empty()) continue;
      if (fields.size() != 2) {
        reader.fail(records.number(),
                    "a list record holds t and g(t), not " + std::to_string(fields.size()) + " fields");
        return reader.result;
      }
      const NumberText time = readNumber(fields[0]);
      if (time.kind != NumberKind::Number) {
        reader.fail(records.number(), numberObjection(time, fields[0]));
        return reader.result;
      }
      // A list file's times run from -t to t; a second record after a
      // first at 0 or above is a response file's frequencies.
      if (reader.result.file.taps32.empty()) {
        firstTime = time.value64;
      } else if (reader.result.file.taps32.size() == 1 && firstTime >= 0.0) {
        // First fields 0 and then 0.01 are refused here at the second record. A file with a single
        // record passes whatever its time, because there is no second record to trigger the check.
        reader.fail(0,
                    "a response file (frequency and response), not taps: the times of a list file begin below 0, "
                    "its frequencies at " +
                        quoted(head[0]));
        return reader.result;
      }
      if (!reader.addTap(records.number(), fields[1])) return reader.result;
    } while (records.next(record) && (fields = recordFields(record), true));
  } else {
    reader.fail(first, "neither a coefficient file (the length alone) nor a list file (t and g(t)): " +
                           std::to_string(head.size()) + " fields");
    return reader.result;
  }
  reader.result.ok = true;
  return reader.result;
}

}  // namespace filterdesign::detail
