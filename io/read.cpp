// The read statements of the console: formatted character reads and the
// list-directed scanner (separators, null values, slash, repeat counts).
#include "io/read.h"

#include <cmath>
#include <cstdint>

#include "io/console_input.h"
#include "io/fp_hold.h"
#include "io/io_conditions.h"
#include "io/narrowing.h"
#include "io/reports.h"
#include "io/value_scans.h"

namespace filterdesign::detail {

namespace {

[[noreturn]] void failRead(int condition) { reportIoError(condition, IoStatement::Read, "CON"); }

// The field width of "(A)" or "(Aw)"; the target's length when w is absent.
int characterFieldWidth(std::string_view layout, int targetLength) {
  // The layout is not validated: blanks, the parenthesis and the letter are each skipped if
  // present, and whatever follows the digits is ignored. "(A)" gives targetLength, "(A20)" gives
  // 20.
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < layout.size() && layout[i] == ' ') ++i;
  };
  skipBlanks();
  if (i < layout.size() && layout[i] == '(') ++i;
  skipBlanks();
  if (i < layout.size() && (layout[i] == 'A' || layout[i] == 'a')) ++i;
  int width = 0;
  bool haveWidth = false;
  while (i < layout.size() && layout[i] >= '0' && layout[i] <= '9') {
    // Digits stop counting once width reaches 100000, so it cannot exceed 999999 and a long digit
    // string cannot overflow the int.
    if (width < 100000) width = width * 10 + (layout[i] - '0');
    haveWidth = true;
    ++i;
  }
  return haveWidth ? width : targetLength;
}

// Walks the elements of the targets in order.
class ElementCursor {
 public:
  // Settling at once skips leading targets with a count of zero or less. kind() and address() read
  // the current target, so done() must be false before either is called.
  ElementCursor(const ReadTarget* first, const ReadTarget* last) : next_(first), end_(last) { settle(); }
  bool done() const { return next_ == end_; }
  ReadTarget::Kind kind() const { return next_->kind; }
  void* address() const {
    switch (next_->kind) {
      case ReadTarget::Kind::Integer32: return static_cast<std::int32_t*>(next_->first) + element_;
      case ReadTarget::Kind::Real32: return static_cast<float*>(next_->first) + element_;
      case ReadTarget::Kind::Real64: break;
    }
    return static_cast<double*>(next_->first) + element_;
  }
  void advance() {
    ++element_;
    settle();
  }

 private:
  void settle() {
    while (next_ != end_ && element_ >= next_->count) {
      ++next_;
      element_ = 0;
    }
  }
  const ReadTarget* next_;
  const ReadTarget* end_;
  int element_ = 0;
};

// One value of the statement as it is typed: an optional repeat count and
// the value's characters, scanned for both target kinds.
struct ValueToken {
  // Tells whether the characters so far could be a repeat count. Once Other is reached it stays,
  // so the '*' in "1.5*2" is fed to the scans as part of the value.
  enum class Prefix : unsigned char { Empty, Sign, Digits, Other } prefix = Prefix::Empty;
  bool prefixSigned = false;
  std::uint64_t prefixValue = 0;
  bool repeated = false;
  std::int64_t repeatCount = 1;
  bool hasValue = false;
  IntegerScan integer;
  RealScan real;

  // Drops what the scans gathered from the repeat count, so "3*1.5" scans its value from the 1
  // after the star. hasValue is cleared too, which leaves "3*" alone as three null values.
  void restartValue() {
    hasValue = false;
    integer = IntegerScan{};
    real.state = RealScan::State::Start;
    real.negative = false;
    real.digitCount = 0;
    real.significant = false;
    real.stickyDigit = false;
    real.decimalExponent = 0;
    real.exponentNegative = false;
    real.exponent = 0;
    real.failure = 0;
  }

  // Both scans get every character of the value because the target's kind is consulted only in
  // storeValue. A star after plain digits turns them into the count; "0*5" and "+3*5" are refused
  // there, and so is another star after an accepted count.
  void feed(char c) {
    if (c == '*') {
      if (repeated) failRead(conditionSecondRepeat);
      if (prefix == Prefix::Digits) {
        if (prefixSigned || prefixValue < 1) failRead(conditionRepeatBelowOne);
        repeated = true;
        repeatCount = prefixValue > INT32_MAX ? INT32_MAX : static_cast<std::int64_t>(prefixValue);
        restartValue();
        return;
      }
    }
    if (!repeated) trackPrefix(c);
    hasValue = true;
    feedIntegerScan(integer, c);
    feedRealScan(real, c);
  }

  void trackPrefix(char c) {
    bool digit = c >= '0' && c <= '9';
    if (prefix == Prefix::Empty && (c == '+' || c == '-')) {
      prefix = Prefix::Sign;
      prefixSigned = true;
    } else if (digit && prefix != Prefix::Other) {
      prefix = Prefix::Digits;
      prefixValue = prefixValue * 10 + static_cast<std::uint64_t>(c - '0');
      // Saturates at 2^31, so the next multiplication by ten stays far inside 64 bits however many
      // digits are typed. feed then cuts such a count down to INT32_MAX.
      if (prefixValue > INT32_MAX) prefixValue = std::uint64_t{INT32_MAX} + 1;
    } else {
      prefix = Prefix::Other;
    }
  }
};

// Converts the token afresh for the kind of the current target, so one repeated value may fill
// integers and reals alike. A failure ends in failRead before this target is written, but targets
// stored earlier in the statement keep their new values.
void storeValue(const ValueToken& token, const ElementCursor& cursor) {
  switch (cursor.kind()) {
    case ReadTarget::Kind::Integer32: {
      const IntegerScanResult scanned = finishIntegerScan(token.integer);
      if (scanned.failure != 0) failRead(scanned.failure);
      *static_cast<std::int32_t*>(cursor.address()) = scanned.value;
      return;
    }
    case ReadTarget::Kind::Real32: {
      const RealScanResult scanned = finishRealScan(token.real);
      if (scanned.failure != 0) failRead(scanned.failure);
      float narrowed;
      {
        FloatingPointHold hold;
        narrowed = round32(scanned.value);
      }
      // A value that fits a double can still overflow here: 1e39 is beyond the largest float,
      // about 3.4e38, and rounds to infinity.
      if (std::isinf(narrowed)) failRead(conditionRealOutOfRange);
      *static_cast<float*>(cursor.address()) = narrowed;
      return;
    }
    case ReadTarget::Kind::Real64: {
      const RealScanResult scanned = finishRealScan(token.real);
      if (scanned.failure != 0) failRead(scanned.failure);
      *static_cast<double*>(cursor.address()) = scanned.value;
      return;
    }
  }
}

bool endsValue(int c) { return c == endOfLine || c == ' ' || c == '\t' || c == ',' || c == '/'; }

// Held here rather than on the stack: the real scan keeps 800 digits.
ValueToken token;

}  // namespace

// A field wider than the target keeps its rightmost characters: "(A5)" into 3 characters skips 2
// and stores 3. A narrower one fills from the left, so "(A2)" into 5 stores 2 and pads 3 blanks.
// If the line ends during the skip, the target becomes all blanks.
void readFormatted(int, std::string_view layout, char* target, int targetLength) {
  if (targetLength < 0) targetLength = 0;
  int width = characterFieldWidth(layout, targetLength);
  startConsoleRead();
  int skip = width > targetLength ? width - targetLength : 0;
  int take = width < targetLength ? width : targetLength;
  int filled = 0;
  bool atLineEnd = false;
  for (int i = 0; i < skip && !atLineEnd; ++i) atLineEnd = readConsoleCharacter() == endOfLine;
  while (filled < take && !atLineEnd) {
    int c = readConsoleCharacter();
    if (c == endOfLine) {
      atLineEnd = true;
    } else {
      target[filled++] = static_cast<char>(c);
    }
  }
  while (filled < targetLength) target[filled++] = ' ';
  finishConsoleRead();
}

void readListDirected(int unit, std::initializer_list<ReadTarget> targets) {
  readListDirected(unit, std::span<const ReadTarget>(targets.begin(), targets.size()));
}

// Line ends count as blanks between values, so the statement keeps reading lines until the targets
// are filled or a slash is met. With "1,,3" the second comma advances past the second target and
// leaves it unchanged; with "1 ,3" the comma only closes the first value, and 3 goes to the second
// target.
void readListDirected(int, std::span<const ReadTarget> targets) {
  ElementCursor cursor(targets.data(), targets.data() + targets.size());
  startConsoleRead();
  // Clear at the start of the statement and after a comma: a comma there
  // stands for a null value. Set after a value ended by a blank or a line end.
  bool afterValue = false;
  while (!cursor.done()) {
    int c = readConsoleCharacter();
    if (c == endOfLine || c == ' ' || c == '\t') continue;
    if (c == ',') {
      if (!afterValue) cursor.advance();
      afterValue = false;
      continue;
    }
    if (c == '/') break;

    // The token outlives the statement, so the previous value's prefix, count and digits must be
    // cleared before the first character is fed.
    token = ValueToken{};
    token.restartValue();
    while (!endsValue(c)) {
      token.feed(static_cast<char>(c));
      c = readConsoleCharacter();
    }
    // A count larger than the number of elements left is cut short by done(), so "5*0" with two
    // left stores two zeros. Null copies advance without storing.
    for (std::int64_t copy = 0; copy < token.repeatCount && !cursor.done(); ++copy) {
      if (token.hasValue) storeValue(token, cursor);
      cursor.advance();
    }
    // The inner loop has already consumed the slash that ended this value, so it must be tested
    // here; the remaining targets stay as they were.
    if (c == '/') break;
    afterValue = c != ',';
  }
  finishConsoleRead();
}

}  // namespace filterdesign::detail
