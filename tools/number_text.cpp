#include "tools/number_text.h"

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
  if (!digits) return {};
  if (i == field.size()) return text;
  // The exponent: a letter E or D with an optional sign, or a sign alone.
  const char c = field[i];
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    ++i;
    text += 'e';
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) text += field[i++];
  } else if (c == '+' || c == '-') {
    text += 'e';
    text += field[i++];
  } else {
    return {};
  }
  bool exponentDigits = false;
  while (i < field.size() && isDigit(field[i])) text += field[i++], exponentDigits = true;
  if (!exponentDigits || i != field.size()) return {};
  return text;
}

template <typename Real>
bool convert(const std::string& text, Real& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
  return error == std::errc() && stop == end && std::isfinite(value);
}

}  // namespace

std::optional<NumberText> readNumber(std::string_view field) {
  const std::string text = canonicalNumber(field);
  if (text.empty()) return std::nullopt;
  NumberText number;
  if (!convert(text, number.value64)) return std::nullopt;
  number.fits32 = convert(text, number.value32);
  if (!number.fits32) number.value32 = 0.0f;
  return number;
}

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
  if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < record.size()) {
    while (i < record.size() && (record[i] == ' ' || record[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < record.size() && record[i] != ' ' && record[i] != '\t') ++i;
    if (i > start) fields.push_back(record.substr(start, i - start));
  }
  return fields;
}

std::vector<std::string_view> fileRecords(std::string_view contents) {
  std::vector<std::string_view> records;
  std::size_t start = 0;
  while (start < contents.size()) {
    std::size_t end = contents.find('\n', start);
    if (end == std::string_view::npos) end = contents.size();
    records.push_back(contents.substr(start, end - start));
    start = end + 1;
  }
  return records;
}

std::string quoted(std::string_view field) {
  constexpr std::size_t quotedLength = 40;
  std::string text = "\"";
  for (const char c : field.substr(0, quotedLength)) text += (c >= ' ' && c <= '~') ? c : '?';
  if (field.size() > quotedLength) text += "...";
  return text + "\"";
}

}  // namespace filterdesign::detail
