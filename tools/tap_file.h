#pragma once
// The taps of a filter, read from one of the suite's files:
//   - firdesign's coefficient file: the length on the first record, then
//     one tap a record;
//   - a pulse generator's [t, g(t)] list file: two numbers a record, the tap
//     being the second.
// Blank records are passed over. Allocates; touches no global state.
#include <string>
#include <string_view>
#include <vector>

namespace filterdesign::detail {

enum class TapFileKind { Coefficients, List };

struct TapFile {
  TapFileKind kind = TapFileKind::Coefficients;
  std::vector<float> taps32;   // each tap's text rounded to 32 bits
  std::vector<double> taps64;  // the same texts rounded to 64 bits
};

struct TapFileResult {
  bool ok = false;
  TapFile file;
  std::string error;  // one line, without the program's name, when !ok
};

// Reads `contents` (named `name` in the messages). A file without a
// length, a length that disagrees with the taps, text where a number
// belongs, a record of the wrong shape or a value beyond the 32-bit range
// is an error naming its record.
TapFileResult readTapFile(std::string_view contents, std::string_view name);

}  // namespace filterdesign::detail
