/*
 * Reads numbers out of text fields and cuts contents into records and fields. readNumber brings a
 * field into one canonical spelling, then converts that same text once to double and once to
 * float, so that the 32-bit value is rounded directly from the decimal digits and not a second
 * time from the double. When a conversion fails, the decimal magnitude of the text tells overflow
 * from underflow. RecordScanner and recordFields hand out views into the text they were given, so
 * that text must outlive what they return.
 */
#include "tools/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace filterdesign::detail {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Rewrites the field into the form std::from_chars reads ("-0.25e-2"), or
// gives an empty string when it is no number.
std::string canonicalNumber(std::string_view field) {
  // A leading "+" is dropped because std::from_chars accepts only a minus sign: "+1.5D3" becomes
  // "1.5e3".
  std::string text;
  std::size_t i = 0;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    if (field[i] == '-') text += '-';
    ++i;
  }
  bool digits = false;
  while (i < field.size() && isDigit(field[i])) text += field[i++], digits = true;
  if (i < field.size() && field[i] == '.') {
    text += field[i++];
    while (i < field.size() && isDigit(field[i])) text += field[i++], digits = true;
  }
  // At least one digit is needed on either side of the point, so "-.3259" passes while "." and "-"
  // do not.
  if (!digits) return {};
  if (i == field.size()) return text;
  // The exponent: a letter E or D with an optional sign, or a sign alone.
  const char c = field[i];
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    ++i;
    text += 'e';
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) text += field[i++];
  } else if (c == '+' || c == '-') {
    // A sign alone opens the exponent, so the missing letter is put in: "0.1234+100" becomes
    // "0.1234e+100".
    text += 'e';
    text += field[i++];
  } else {
    return {};
  }
  bool exponentDigits = false;
  while (i < field.size() && isDigit(field[i])) text += field[i++], exponentDigits = true;
  // Refuses both an exponent without digits ("1e+") and text left over after it ("1e5x").
  if (!exponentDigits || i != field.size()) return {};
  return text;
}

// The power of ten of the leading digit of a nonzero canonical number
// ("0.025e3" gives 1), the exponent saturated far beyond any range.
long decimalMagnitude(const std::string& text) {
  std::size_t i = text[0] == '-' ? 1 : 0;
  long position = 0;  // of the digit read, 0 for the first
  long integerDigits = 0;
  long firstNonzero = -1;
  bool inFraction = false;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      inFraction = true;
      continue;
    }
    if (!inFraction) ++integerDigits;
    if (firstNonzero < 0 && text[i] != '0') firstNonzero = position;
    ++position;
  }
  long exponent = 0;
  if (i < text.size()) {
    ++i;
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000000L);
    if (negative) exponent = -exponent;
  }
  // For "0.025e3" there is one integer digit and the first nonzero digit is at position 2, so 3 +
  // 1 - 1 - 2 = 1, as 0.025e3 is 2.5e1.
  return exponent + integerDigits - 1 - firstNonzero;
}

enum class Conversion { Done, Overflow, Underflow };

// std::from_chars reports too large and too small with the same error and leaves the value unset.
// Such numbers lie far from 1, so the sign of the magnitude is enough to tell them apart: "1e400"
// gives 400 and Overflow, "1e-400" gives -400 and Underflow.
template <typename Real>
Conversion convert(const std::string& text, Real& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (error == std::errc() && stop == end && std::isfinite(value)) return Conversion::Done;
  return decimalMagnitude(text) < 0 ? Conversion::Underflow : Conversion::Overflow;
}

}  // namespace

// Callers must look at kind first: when it is not Number the function returns before the 32-bit
// conversion, and fits32 and underflows32 keep their defaults.
NumberText readNumber(std::string_view field) {
  NumberText number;
  const std::string text = canonicalNumber(field);
  if (text.empty()) return number;
  switch (convert(text, number.value64)) {
    case Conversion::Done: number.kind = NumberKind::Number; break;
    case Conversion::Overflow: number.kind = NumberKind::OutOfRange; return number;
    case Conversion::Underflow: number.kind = NumberKind::Underflow; return number;
  }
  const Conversion narrow = convert(text, number.value32);
  // "1e39" is a Number with fits32 false; "1e-50" is a Number with fits32 true and underflows32
  // true. In both cases value32 is 0.
  number.fits32 = narrow != Conversion::Overflow;
  number.underflows32 = narrow == Conversion::Underflow;
  if (narrow != Conversion::Done) number.value32 = 0.0f;
  return number;
}

std::string numberObjection(const NumberText& number, std::string_view field) {
  switch (number.kind) {
    case NumberKind::OutOfRange: return quoted(field) + " is out of range: beyond the largest 64-bit real";
    case NumberKind::Underflow: return quoted(field) + " underflows to 0: below the smallest 64-bit real";
    default: return "text where a number belongs: " + quoted(field);
  }
}

// An empty field or a sign alone is refused. The value is not checked against any integer range.
bool isIntegerText(std::string_view field) {
  std::size_t i = 0;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
  if (i == field.size()) return false;
  for (; i < field.size(); ++i) {
    if (!isDigit(field[i])) return false;
  }
  return true;
}

std::vector<std::string_view> recordFields(std::string_view record) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < record.size()) {
    while (i < record.size() && (record[i] == ' ' || record[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < record.size() && record[i] != ' ' && record[i] != '\t') ++i;
    // Trailing blanks leave an empty stretch at the end, which is not a field; a blank record
    // therefore gives no fields.
    if (i > start) fields.push_back(record.substr(start, i - start));
  }
  return fields;
}

bool RecordScanner::next(std::string_view& record) {
  if (start_ >= contents_.size()) return false;
  // "a\r\n\nb" gives "a", "" and "b": CR LF is passed over as one line end, while the LF after it
  // ends an empty record. Contents that finish with a line end give no extra empty record.
  std::size_t end = contents_.find_first_of("\r\n", start_);
  std::size_t after = end + 1;
  if (end == std::string_view::npos) {
    end = contents_.size();
    after = end;
  } else if (contents_[end] == '\r' && end + 1 < contents_.size() && contents_[end + 1] == '\n') {
    after = end + 2;
  }
  record = contents_.substr(start_, end - start_);
  start_ = after;
  ++number_;
  return true;
}

std::string quoted(std::string_view field) {
  constexpr std::size_t quotedLength = 40;
  std::string text = "\"";
  for (const char c : field.substr(0, quotedLength)) text += (c >= ' ' && c <= '~') ? c : '?';
  if (field.size() > quotedLength) text += "...";
  return text + "\"";
}

}  // namespace filterdesign::detail
