// The list-directed reader on arbitrary console input.
//
// Input: a flags byte, then
//  - one value (flags bit 0 clear): a kind byte (integer, 32-bit or 64-bit
//    real) and the value's text, read as one line into one target and
//    compared with a conversion of its own (the C library's for reals);
//  - a mix (bit 0 set): a statement count and, per statement, a target
//    count and their kinds (variables and three-element arrays of each
//    kind), then the console input, optionally led by a line of about 64 KiB
//    (bit 2) so that lines longer than the input buffer are read too. A
//    first line of blank-separated values is checked value by value.
// Bit 1 shares the line state of reads and writes.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "io/read.h"

namespace {

enum class Kind { Integer, Real32, Real64 };

bool isReadCondition(const std::string& report) {
  static const int conditions[] = {6100, 6101, 6102, 6103, 6104, 6302, 6303, 6501, 6502, 6503};
  for (int condition : conditions) {
    if (report == readReport(condition)) return true;
  }
  return false;
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Digits of `base`, at least one; the magnitude saturates above 2^32.
bool digitsValue(std::string_view text, int base, std::uint64_t& magnitude) {
  if (text.empty()) return false;
  magnitude = 0;
  for (char c : text) {
    int d = digitValue(c);
    if (d >= base) return false;
    magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    if (magnitude > (std::uint64_t{1} << 33)) magnitude = std::uint64_t{1} << 33;
  }
  return true;
}

// [sign] digits, or [sign] base#digits with a decimal base from 2 to 36;
// below 2^31 in magnitude.
bool integerOf(std::string_view text, std::int32_t& value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::uint64_t magnitude = 0;
  std::size_t hash = text.find('#');
  if (hash == std::string_view::npos) {
    if (!digitsValue(text, 10, magnitude)) return false;
  } else {
    std::uint64_t base = 0;
    if (!digitsValue(text.substr(0, hash), 10, base) || base < 2 || base > 36) return false;
    if (!digitsValue(text.substr(hash + 1), static_cast<int>(base), magnitude)) return false;
  }
  if (magnitude >= (std::uint64_t{1} << 31)) return false;
  value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude));
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [sign] digits with an optional point (one digit at least), then an
// optional exponent: E, e, D or d with an optional sign, or a sign alone,
// and digits. The value is the C library's correctly rounded conversion of
// the same number; false when the text is no number or the value is beyond
// the 64-bit range.
bool realOf(std::string_view text, double& value) {
  std::string normal;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal.push_back(text[i++]);
  int digits = 0;
  while (i < text.size() && isDigit(text[i])) normal.push_back(text[i++]), ++digits;
  if (i < text.size() && text[i] == '.') {
    normal.push_back(text[i++]);
    while (i < text.size() && isDigit(text[i])) normal.push_back(text[i++]), ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size()) {
    char c = text[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') ++i;
    else if (c != '+' && c != '-') return false;
    normal.push_back('e');
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal.push_back(text[i++]);
    int exponentDigits = 0;
    while (i < text.size() && isDigit(text[i])) normal.push_back(text[i++]), ++exponentDigits;
    if (exponentDigits == 0 || i != text.size()) return false;
  }
  errno = 0;
  value = std::strtod(normal.c_str(), nullptr);
  return !(errno == ERANGE && std::isinf(value));
}

// One value's text as a line of its own: the target takes exactly what the
// conversion gives, and a text that is not a value ends with a read report.
void oneValue(InputBytes& in, bool shared) {
  const Kind kind = static_cast<Kind>(in.take() % 3);
  const std::string_view text = in.rest();
  for (char c : text) {
    // Separators, repeat counts, line ends and Ctrl-Z belong to the mix.
    if (std::strchr(" \t,/*\r\n\x1a", c) != nullptr || c == '\0') return;
  }
  if (text.empty()) return;

  std::int32_t integer = -7;
  float real32 = -7.0f;
  double real64 = -7.0;
  std::string line(text);
  line.push_back('\n');
  beginRun(line, shared);
  const bool completed = runUntilEnd([&] {
    switch (kind) {
      case Kind::Integer: readListDirected(5, {integer}); break;
      case Kind::Real32: readListDirected(5, {real32}); break;
      case Kind::Real64: readListDirected(5, {real64}); break;
    }
  });
  if (completed) closeUnitsAtEnd();

  bool valid = false;
  switch (kind) {
    case Kind::Integer: {
      std::int32_t expected = 0;
      valid = integerOf(text, expected);
      if (valid && completed) check(integer == expected, "integer value differs from its conversion");
      break;
    }
    case Kind::Real32: {
      double wide = 0.0;
      valid = realOf(text, wide);
      const float expected = static_cast<float>(wide);  // the traps are off here
      valid = valid && !std::isinf(expected);
      if (valid && completed) check(std::memcmp(&real32, &expected, sizeof expected) == 0, "32-bit value differs from its conversion");
      break;
    }
    case Kind::Real64: {
      double expected = 0.0;
      valid = realOf(text, expected);
      if (valid && completed) check(std::memcmp(&real64, &expected, sizeof expected) == 0, "64-bit value differs from its conversion");
      break;
    }
  }
  check(completed == valid, valid ? "a valid value ended the program" : "an invalid value was taken");
  if (!completed) check(isReadCondition(lastReport()), "an invalid value gave another report");
}

// Up to four statements of up to five targets each, on arbitrary input.
void mix(InputBytes& in, bool shared, bool longLine) {
  struct Statement {
    int count = 0;
    char kinds[5] = {};
  } statements[4];
  const int statementCount = 1 + in.take() % 4;
  for (int s = 0; s < statementCount; ++s) {
    statements[s].count = 1 + in.take() % 5;
    for (int t = 0; t < statements[s].count; ++t) statements[s].kinds[t] = "ifdIFD"[in.take() % 6];
  }
  std::string input;
  if (longLine) input.assign(65536 - 128 + in.take(), static_cast<char>(in.take()));
  input.append(in.rest());

  // When the first line holds only values separated by blanks, and enough of
  // them, the first statement takes the first of them in order, each as its
  // own conversion gives it; or, if one of those is not a value of its
  // target's kind, it ends the program.
  std::vector<std::string_view> tokens;
  const std::string_view firstLine = std::string_view(input).substr(0, input.find('\n'));
  const bool plainLine = firstLine.find_first_of(std::string_view(",/*\x1a\r\0", 6)) == std::string_view::npos;
  for (std::size_t at = 0; plainLine && at < firstLine.size();) {
    const std::size_t start = firstLine.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(firstLine.find_first_of(" \t", start), firstLine.size());
    tokens.push_back(firstLine.substr(start, end - start));
    at = end;
  }
  std::vector<char> elements;  // the kinds of the first statement's elements
  for (int t = 0; t < statements[0].count; ++t) {
    const char kind = statements[0].kinds[t];
    for (int e = 0; e < (kind >= 'A' && kind <= 'Z' ? 3 : 1); ++e) elements.push_back(static_cast<char>(kind | 0x20));
  }
  const bool predicted = plainLine && tokens.size() >= elements.size();

  std::int32_t integers[5][3];
  float reals32[5][3];
  double reals64[5][3];
  std::vector<double> firstValues;  // the first statement's elements, in order
  bool firstCompleted = false;
  beginRun(input, shared);
  const bool completed = runUntilEnd([&] {
    for (int s = 0; s < statementCount; ++s) {
      std::vector<ReadTarget> targets;
      for (int t = 0; t < statements[s].count; ++t) {
        for (int e = 0; e < 3; ++e) {
          integers[t][e] = -7;
          reals32[t][e] = -7.0f;
          reals64[t][e] = -7.0;
        }
        switch (statements[s].kinds[t]) {
          case 'i': targets.push_back(ReadTarget(integers[t][0])); break;
          case 'f': targets.push_back(ReadTarget(reals32[t][0])); break;
          case 'd': targets.push_back(ReadTarget(reals64[t][0])); break;
          case 'I': targets.push_back(ReadTarget::array(integers[t], 3)); break;
          case 'F': targets.push_back(ReadTarget::array(reals32[t], 3)); break;
          default: targets.push_back(ReadTarget::array(reals64[t], 3)); break;
        }
      }
      switch (targets.size()) {
        case 1: readListDirected(5, {targets[0]}); break;
        case 2: readListDirected(5, {targets[0], targets[1]}); break;
        case 3: readListDirected(5, {targets[0], targets[1], targets[2]}); break;
        case 4: readListDirected(5, {targets[0], targets[1], targets[2], targets[3]}); break;
        default: readListDirected(5, {targets[0], targets[1], targets[2], targets[3], targets[4]}); break;
      }
      for (int t = 0; t < statements[s].count; ++t) {
        const char kind = statements[s].kinds[t];
        for (int e = 0; e < (kind >= 'A' && kind <= 'Z' ? 3 : 1); ++e) {
          check(std::isfinite(reals32[t][e]) && std::isfinite(reals64[t][e]), "a real target is not finite");
          if (s > 0) continue;
          switch (kind | 0x20) {
            case 'i': firstValues.push_back(integers[t][e]); break;
            case 'f': firstValues.push_back(reals32[t][e]); break;
            default: firstValues.push_back(reals64[t][e]); break;
          }
        }
      }
      if (s == 0) firstCompleted = true;
    }
  });
  if (predicted) {
    bool allValid = true;
    for (std::size_t k = 0; k < elements.size() && allValid; ++k) {
      const std::string_view text = tokens[k];
      double expected = 0.0;
      if (elements[k] == 'i') {
        std::int32_t value = 0;
        allValid = integerOf(text, value);
        expected = value;
      } else {
        allValid = realOf(text, expected);
        if (elements[k] == 'f') {
          expected = static_cast<float>(expected);
          allValid = allValid && !std::isinf(expected);
        }
      }
      if (allValid && firstCompleted) {
        check(std::memcmp(&firstValues[k], &expected, sizeof expected) == 0, "a value of the line differs from its conversion");
      }
    }
    check(firstCompleted == allValid, allValid ? "a line of valid values ended the program" : "a line with an invalid value was taken");
  }
  if (completed) {
    closeUnitsAtEnd();
  } else {
    check(isReadCondition(lastReport()), "a read ended with a report that is not a read condition");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  startHarness();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputBytes in{data, size};
  const std::uint8_t flags = in.take();
  const bool shared = (flags & 2) != 0;
  if ((flags & 1) == 0) {
    oneValue(in, shared);
  } else {
    mix(in, shared, (flags & 4) != 0);
  }
  return 0;
}
