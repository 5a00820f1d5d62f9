// The list-directed reader on arbitrary console input.
//
// Input: a flags byte, then
//  - one value (flags bit 0 clear): a kind byte (integer, 32-bit or 64-bit
//    real) and the value's text, read as one line into one target and
//    compared with a conversion of its own (the C library's for reals);
//  - a mix (bit 0 set): a statement count and, per statement, a target
//    count and their kinds (variables and three-element arrays of each
//    kind), then the console input, optionally led by a line of about 64 KiB
//    (bit 2) so that lines longer than the input buffer are read too. Every
//    statement is compared with a model of the reads: the values its targets
//    take (null values, repeat counts and slashes included) or the kind of
//    report it ends with.
// Bit 1 shares the line state of reads and writes.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "io/read.h"

using namespace filterdesign::detail;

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
  value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                             : static_cast<std::int64_t>(magnitude));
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
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd')
      ++i;
    else if (c != '+' && c != '-')
      return false;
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
      if (valid && completed)
        check(std::memcmp(&real32, &expected, sizeof expected) == 0, "32-bit value differs from its conversion");
      break;
    }
    case Kind::Real64: {
      double expected = 0.0;
      valid = realOf(text, expected);
      if (valid && completed)
        check(std::memcmp(&real64, &expected, sizeof expected) == 0, "64-bit value differs from its conversion");
      break;
    }
  }
  check(completed == valid, valid ? "a valid value ended the program" : "an invalid value was taken");
  if (!completed) check(isReadCondition(lastReport()), "an invalid value gave another report");
}

// --- A model of list-directed read statements ------------------------------

// How a statement ends, and with which kind of report.
enum class Ending { Completed, EndOfInput, RepeatBelowOne, SecondRepeat, BadInteger, BadReal };

// One statement over the lines from `line` on, its element kinds ('i', 'f',
// 'd') in `kinds`, the values in `values` (which keep what they hold for a
// null value). Leaves `line` at the line the next statement starts with.
Ending modelStatement(const std::vector<ConsoleLine>& lines, std::size_t& line, const std::vector<char>& kinds,
                      std::vector<double>& values) {
  std::size_t k = 0;
  bool afterValue = false;
  auto isSeparator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; };
  while (k < kinds.size()) {
    if (line >= lines.size() || lines[line].endOfInput) return Ending::EndOfInput;
    const std::string_view text = lines[line].text;
    std::size_t i = 0;
    bool ended = false;
    while (k < kinds.size() && !ended) {
      if (i == text.size()) break;  // the line end separates too
      const char c = text[i];
      if (c == ' ' || c == '\t') {
        ++i;
        continue;
      }
      if (c == ',') {
        if (!afterValue) ++k;
        afterValue = false;
        ++i;
        continue;
      }
      if (c == '/') {
        ended = true;
        break;
      }
      std::size_t end = i;
      while (end < text.size() && !isSeparator(text[end])) ++end;
      std::string_view token = text.substr(i, end - i);
      // A repeat count: unsigned digits, at least 1, before the first '*'.
      std::int64_t copies = 1;
      const std::size_t star = token.find('*');
      if (star != std::string_view::npos) {
        const std::string_view prefix = token.substr(0, star);
        std::size_t first = 0;
        if (!prefix.empty() && (prefix[0] == '+' || prefix[0] == '-')) first = 1;
        bool allDigits = prefix.size() > first;
        for (std::size_t j = first; j < prefix.size(); ++j) allDigits = allDigits && isDigit(prefix[j]);
        if (allDigits) {
          std::uint64_t count = 0;
          for (std::size_t j = first; j < prefix.size(); ++j)
            count = std::min<std::uint64_t>(count * 10 + static_cast<std::uint64_t>(prefix[j] - '0'), 1u << 31);
          if (first == 1 || count < 1) return Ending::RepeatBelowOne;
          if (token.find('*', star + 1) != std::string_view::npos) return Ending::SecondRepeat;
          copies = static_cast<std::int64_t>(count);
          token.remove_prefix(star + 1);
        }
      }
      for (std::int64_t copy = 0; copy < copies && k < kinds.size(); ++copy, ++k) {
        if (token.empty()) continue;  // r* alone: r null values
        if (kinds[k] == 'i') {
          std::int32_t value = 0;
          if (!integerOf(token, value)) return Ending::BadInteger;
          values[k] = value;
        } else {
          double value = 0.0;
          if (!realOf(token, value)) return Ending::BadReal;
          if (kinds[k] == 'f') {
            value = static_cast<float>(value);
            if (std::isinf(value)) return Ending::BadReal;
          }
          values[k] = value;
        }
      }
      i = end;
      if (i < text.size() && text[i] == '/') ended = true;
      afterValue = !(i < text.size() && text[i] == ',');
      if (i < text.size() && text[i] == ',') ++i;
    }
    ++line;  // the rest of the line is discarded
    if (ended) break;
  }
  return Ending::Completed;
}

bool reportOf(Ending ending, const std::string& report) {
  switch (ending) {
    case Ending::Completed: return false;
    case Ending::EndOfInput: return report == readReport(6501);
    case Ending::RepeatBelowOne: return report == readReport(6502);
    case Ending::SecondRepeat: return report == readReport(6503);
    case Ending::BadInteger:
      return report == readReport(6100) || report == readReport(6101) || report == readReport(6302) ||
             report == readReport(6303);
    case Ending::BadReal: return report == readReport(6102) || report == readReport(6103) || report == readReport(6104);
  }
  return false;
}

// Up to four statements of up to five targets each on arbitrary input, each
// compared with the model: the values its targets take, or the report it
// ends with.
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

  // A line longer than the input buffer is read before its end is seen, so
  // a Ctrl-Z ending it may come after its values: no prediction then.
  const std::vector<ConsoleLine> lines = linesOf(input);
  bool predictable = true;
  for (const ConsoleLine& line : lines) predictable = predictable && !(line.endOfInput && line.text.size() >= 65000);
  std::vector<char> elementKinds[4];
  std::vector<double> expected[4];
  Ending endings[4] = {};
  std::size_t nextLine = 0;
  int predicted = 0;  // statements the model has run
  for (int s = 0; s < statementCount; ++s) {
    for (int t = 0; t < statements[s].count; ++t) {
      const char kind = statements[s].kinds[t];
      for (int e = 0; e < (kind >= 'A' && kind <= 'Z' ? 3 : 1); ++e)
        elementKinds[s].push_back(static_cast<char>(kind | 0x20));
    }
    expected[s].assign(elementKinds[s].size(), -7.0);
    endings[s] = modelStatement(lines, nextLine, elementKinds[s], expected[s]);
    predicted = s + 1;
    if (endings[s] != Ending::Completed) break;
  }

  std::int32_t integers[5][3];
  float reals32[5][3];
  double reals64[5][3];
  std::vector<double> taken[4];
  int completedStatements = 0;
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
      readListDirected(5, targets);
      for (int t = 0; t < statements[s].count; ++t) {
        const char kind = statements[s].kinds[t];
        for (int e = 0; e < (kind >= 'A' && kind <= 'Z' ? 3 : 1); ++e) {
          check(std::isfinite(reals32[t][e]) && std::isfinite(reals64[t][e]), "a real target is not finite");
          switch (kind | 0x20) {
            case 'i': taken[s].push_back(integers[t][e]); break;
            case 'f': taken[s].push_back(reals32[t][e]); break;
            default: taken[s].push_back(reals64[t][e]); break;
          }
        }
      }
      ++completedStatements;
    }
  });
  if (completed) closeUnitsAtEnd();
  if (!completed) check(isReadCondition(lastReport()), "a read ended with a report that is not a read condition");
  if (!predictable) return;

  for (int s = 0; s < completedStatements && s < predicted; ++s) {
    check(endings[s] == Ending::Completed, "a statement completed that must end the program");
    check(taken[s].size() == expected[s].size() &&
              std::memcmp(taken[s].data(), expected[s].data(), expected[s].size() * sizeof(double)) == 0,
          "a statement's values differ from the model's");
  }
  if (!completed) {
    check(completedStatements < predicted && endings[completedStatements] != Ending::Completed,
          "a statement ended the program that must complete");
    check(reportOf(endings[completedStatements], lastReport()),
          "a statement ended with another report than the model's");
  } else {
    check(predicted == statementCount && endings[statementCount - 1] == Ending::Completed,
          "the statements completed although one must end the program");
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
