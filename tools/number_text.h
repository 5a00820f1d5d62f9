#pragma once
// Reading back the numbers the suite's programs write: F, E and
// list-directed fields such as "-.3259", ".36228930E-02",
// "2.565392498663499E-004" or "0.1234+100" (an exponent of three digits
// after the sign alone). Overflow fillings ("****"), "nan", "inf", blanks
// inside a field and any other text are not numbers.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace filterdesign::detail {

enum class NumberKind {
  Number,      // a number within the 64-bit range
  NoNumber,    // text that is no number
  OutOfRange,  // a number whose magnitude is beyond the 64-bit range
  Underflow,   // a number other than 0 that rounds to 0 in 64 bits
};

struct NumberText {
  NumberKind kind = NumberKind::NoNumber;
  double value64 = 0.0;       // the text correctly rounded to 64 bits
  float value32 = 0.0f;       // the text correctly rounded to 32 bits
  bool fits32 = true;         // false when the magnitude is beyond the 32-bit range
  bool underflows32 = false;  // true when a number other than 0 rounds to 0 in 32 bits
};

// What one field holds.
NumberText readNumber(std::string_view field);

// Whether the field is an optional sign and decimal digits only.
bool isIntegerText(std::string_view field);

// The blank- or tab-separated fields of one record.
std::vector<std::string_view> recordFields(std::string_view record);

// The records of a file's contents, one at a time, numbered from 1. A
// record ends at LF, at CR LF or at a CR alone (the line end of files from
// systems that end lines with CR only); the last record may lack its line
// end. Keeps nothing per record, so a file of any length costs no more
// memory than its contents.
class RecordScanner {
 public:
  explicit RecordScanner(std::string_view contents) : contents_(contents) {}
  // The next record; false after the last.
  bool next(std::string_view& record);
  // The number of the record `next` gave last.
  std::size_t number() const { return number_; }

 private:
  std::string_view contents_;
  std::size_t start_ = 0;
  std::size_t number_ = 0;
};

// A field as a message quotes it: in double quotes, its first 40 characters,
// any byte outside printable ASCII shown as "?", and "..." when cut.
std::string quoted(std::string_view field);

// The message part for a field that is not a usable number ("text where a
// number belongs: "x"", ""1e400" is out of range", ""1e-400" underflows to
// 0"), for a field whose kind is not Number.
std::string numberObjection(const NumberText& number, std::string_view field);

}  // namespace filterdesign::detail
