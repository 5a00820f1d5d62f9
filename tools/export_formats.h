#pragma once
// The text firexport writes for each output format.
#include <string>
#include <string_view>

#include "tools/fixed_point.h"
#include "tools/tap_file.h"

namespace filterdesign::detail {

enum class ExportFormat { C, Csv, Json, Coe, Text };

struct ExportRequest {
  ExportFormat format = ExportFormat::Text;
  std::string name = "taps";  // array name of the C header, a checked identifier
  std::string source;         // the file read, named in comments and in JSON
  bool asDouble = false;      // 64-bit values instead of 32-bit taps
  int fixedBits = 0;          // 0: real values; else the Q format's total bits
};

// The whole output. `fixed` holds the integer taps when fixedBits > 0 (coe
// needs them). Real values are written in the shortest form that reads
// back as the same 32-bit tap (or, with asDouble, the same 64-bit value).
std::string exportTaps(const TapFile& file, const ExportRequest& request, const FixedTaps& fixed);

// The format named on the command line ("c", "csv", "json", "coe", "text").
bool exportFormatNamed(std::string_view text, ExportFormat& format);

}  // namespace filterdesign::detail
