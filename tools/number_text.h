#pragma once
// Reading back the numbers the suite's programs write: F, E and
// list-directed fields such as "-.3259", ".36228930E-02",
// "2.565392498663499E-004" or "0.1234+100" (an exponent of three digits
// after the sign alone). Overflow fillings ("****"), "nan", "inf", blanks
// inside a field and any other text are not numbers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace filterdesign::detail {

struct NumberText {
  double value64 = 0.0;  // the text correctly rounded to 64 bits
  float value32 = 0.0f;  // the text correctly rounded to 32 bits
  bool fits32 = true;    // false when the magnitude is beyond the 32-bit range
};

// The value of one field, or nothing when the field is not a number. A
// magnitude beyond the 64-bit range is not a number either.
std::optional<NumberText> readNumber(std::string_view field);

// Whether the field is an optional sign and decimal digits only.
bool isIntegerText(std::string_view field);

// The blank- or tab-separated fields of one record; a CR before the line
// end belongs to no field.
std::vector<std::string_view> recordFields(std::string_view record);

// The records of a file's contents, split at LF; the last record may lack
// its line end.
std::vector<std::string_view> fileRecords(std::string_view contents);

// A field as a message quotes it: in double quotes, its first 40 characters,
// any byte outside printable ASCII shown as "?", and "..." when cut.
std::string quoted(std::string_view field);

}  // namespace filterdesign::detail
