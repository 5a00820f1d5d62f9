/*
 * Turns numeric input text into 32-bit integers and 64-bit reals one character at a time, by state
 * machines whose whole state lives in the caller's scan object. The caller feeds the characters in
 * order and then asks the matching finish function for a condition number (0 on success) and the
 * value. Feeding checks the syntax; finishing rejects text that stopped too early and does the
 * range check. The first failure sticks, since a failed scan ignores further characters.
 */
#include "io/value_scans.h"

#include <charconv>

#include "io/fp_hold.h"
#include "io/io_conditions.h"

namespace filterdesign::detail {

namespace {

// A magnitude sticks at this ceiling: it exceeds both 2^31 - 1 and 36, so an overlong number still
// fails the later range and base tests, while ceiling times base plus digit stays far inside 64
// bits.
constexpr std::uint64_t magnitudeCap = (std::uint64_t{1} << 32) + 1;
constexpr long long exponentCap = 1000000000LL;

// 99 is above the largest base, 36, so the caller's single comparison with the base also rejects
// characters that are no digit at all.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

void failInteger(IntegerScan& scan, int condition) {
  scan.state = IntegerScan::State::Failed;
  scan.failure = condition;
}

void addToMagnitude(IntegerScan& scan, int digit) {
  std::uint64_t next = scan.magnitude * static_cast<std::uint64_t>(scan.base) + static_cast<std::uint64_t>(digit);
  scan.magnitude = next > magnitudeCap ? magnitudeCap : next;
}

void failReal(RealScan& scan, int condition) {
  scan.state = RealScan::State::Failed;
  scan.failure = condition;
}

// Digits past the kept ones only matter if nonzero: one flag records that the true value lies
// slightly above the kept string.
void addSignificantDigit(RealScan& scan, char c) {
  scan.significant = true;
  if (scan.digitCount < keptSignificantDigits) {
    scan.digits[scan.digitCount++] = c;
  } else if (c != '0') {
    scan.stickyDigit = true;
  }
}

// Keeps the value as 0.d1d2... x 10^decimalExponent: leading zeros are skipped, and every later
// integer digit raises the exponent, even one too far along to be stored. "12.5" gives digits 125
// and exponent 2.
void integerDigit(RealScan& scan, char c) {
  if (c == '0' && !scan.significant) return;
  addSignificantDigit(scan, c);
  if (scan.decimalExponent < exponentCap) ++scan.decimalExponent;
}

// Zeros between the point and the first significant digit lower the exponent instead of being
// stored: "0.0012" gives digits 12 and exponent -2.
void fractionDigit(RealScan& scan, char c) {
  if (c == '0' && !scan.significant) {
    if (scan.decimalExponent > -exponentCap) --scan.decimalExponent;
    return;
  }
  addSignificantDigit(scan, c);
}

bool isExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }
bool isSign(char c) { return c == '+' || c == '-'; }

}  // namespace

void feedIntegerScan(IntegerScan& scan, char c) {
  using State = IntegerScan::State;
  switch (scan.state) {
    case State::Start:
      if (isSign(c)) {
        scan.negative = c == '-';
        scan.state = State::AfterSign;
        return;
      }
      [[fallthrough]];
    case State::AfterSign:
      if (!isDecimalDigit(c)) return failInteger(scan, conditionBadIntegerCharacter);
      scan.state = State::Digits;
      addToMagnitude(scan, c - '0');
      return;
    case State::Digits:
      if (isDecimalDigit(c)) return addToMagnitude(scan, c - '0');
      if (c != '#') return failInteger(scan, conditionBadIntegerCharacter);
      // The number read so far turns out to be the base, and the magnitude restarts: "16#FF" goes
      // 16, 0, 15, 255. A sign before the base still applies to the result.
      if (scan.magnitude < 2 || scan.magnitude > 36) return failInteger(scan, conditionBadBase);
      scan.base = static_cast<int>(scan.magnitude);
      scan.magnitude = 0;
      scan.state = State::AfterHash;
      return;
    case State::AfterHash:
    case State::BaseDigits:
      // Tested before the digit check, which would also refuse "#" but with the general
      // bad-character condition.
      if (c == '#') return failInteger(scan, conditionSecondHash);
      if (digitValue(c) >= scan.base) return failInteger(scan, conditionBadIntegerCharacter);
      scan.state = State::BaseDigits;
      addToMagnitude(scan, digitValue(c));
      return;
    case State::Failed: return;
  }
}

IntegerScanResult finishIntegerScan(const IntegerScan& scan) {
  using State = IntegerScan::State;
  if (scan.state == State::Failed) return {scan.failure};
  // Empty text, a lone sign and a base without digits ("16#") end here.
  if (scan.state != State::Digits && scan.state != State::BaseDigits) return {conditionBadIntegerCharacter};
  // The limit is the same for both signs, so -2147483648 is refused too and the negation below
  // cannot overflow.
  if (scan.magnitude >= (std::uint64_t{1} << 31)) return {conditionIntegerTooLarge};
  std::int32_t magnitude = static_cast<std::int32_t>(scan.magnitude);
  return {0, scan.negative ? -magnitude : magnitude};
}

void feedRealScan(RealScan& scan, char c) {
  using State = RealScan::State;
  switch (scan.state) {
    case State::Start:
      if (isSign(c)) {
        scan.negative = c == '-';
        scan.state = State::AfterSign;
        return;
      }
      [[fallthrough]];
    case State::AfterSign:
      if (isDecimalDigit(c)) {
        scan.state = State::IntegerDigits;
        return integerDigit(scan, c);
      }
      if (c == '.') {
        scan.state = State::PointWithoutDigits;
        return;
      }
      return failReal(scan, conditionNoRealNumber);
    case State::PointWithoutDigits:
      if (!isDecimalDigit(c)) return failReal(scan, conditionNoRealNumber);
      scan.state = State::FractionDigits;
      return fractionDigit(scan, c);
    case State::IntegerDigits:
      if (isDecimalDigit(c)) return integerDigit(scan, c);
      // A point after at least one digit needs no digits behind it: "5." is complete, whereas "."
      // alone is not.
      if (c == '.') {
        scan.state = State::FractionDigits;
        return;
      }
      [[fallthrough]];
    case State::FractionDigits:
      if (isDecimalDigit(c)) return fractionDigit(scan, c);
      if (isExponentLetter(c)) {
        scan.state = State::ExponentMark;
        return;
      }
      if (isSign(c)) {
        // An exponent may be introduced by its sign alone: "1+3" is 1000.
        scan.exponentNegative = c == '-';
        scan.state = State::ExponentSign;
        return;
      }
      return failReal(scan, conditionCharactersAfterReal);
    case State::ExponentMark:
      if (isSign(c)) {
        scan.exponentNegative = c == '-';
        scan.state = State::ExponentSign;
        return;
      }
      [[fallthrough]];
    case State::ExponentSign:
    case State::ExponentDigits:
      if (!isDecimalDigit(c)) return failReal(scan, conditionCharactersAfterReal);
      scan.state = State::ExponentDigits;
      scan.exponent = scan.exponent * 10 + (c - '0');
      // Clamping after each digit keeps the next multiplication by 10 from overflowing, however
      // long the exponent is.
      if (scan.exponent > exponentCap) scan.exponent = exponentCap;
      return;
    case State::Failed: return;
  }
}

RealScanResult finishRealScan(const RealScan& scan) {
  using State = RealScan::State;
  switch (scan.state) {
    case State::Failed: return {scan.failure};
    case State::Start:
    case State::AfterSign:
    case State::PointWithoutDigits: return {conditionNoRealNumber};
    case State::ExponentMark:
    case State::ExponentSign: return {conditionCharactersAfterReal};
    default: break;
  }
  FloatingPointHold hold;
  // Without a nonzero digit the exponent is irrelevant: "0E999" is zero, and "-0" keeps its sign.
  if (!scan.significant) return {0, scan.negative ? -0.0 : 0.0};
  long long power = scan.decimalExponent + (scan.exponentNegative ? -scan.exponent : scan.exponent);
  // The kept digits with a nonzero digit standing in for any dropped ones
  // round exactly as the whole digit string does.
  char text[keptSignificantDigits + 40];
  int length = 0;
  text[length++] = '0';
  text[length++] = '.';
  for (int i = 0; i < scan.digitCount; ++i) text[length++] = scan.digits[i];
  if (scan.stickyDigit) text[length++] = '1';
  text[length++] = 'e';
  // The power is written without a plus sign or terminator, so the text is parsed by its length.
  std::to_chars_result written = std::to_chars(text + length, text + sizeof text, power);
  length = static_cast<int>(written.ptr - text);
  double magnitude = 0.0;
  std::from_chars_result result = std::from_chars(text, text + length, magnitude);
  // The error covers both ends of the range, and the sign of the power tells them apart: "1E400"
  // has power 401 and fails, "1E-400" has power -399 and becomes zero.
  if (result.ec == std::errc::result_out_of_range) {
    if (power > 0) return {conditionRealOutOfRange};
    magnitude = 0.0;  // too small for 64 bits: zero
  } else if (result.ec != std::errc()) {
    return {conditionNoRealNumber};
  }
  return {0, scan.negative ? -magnitude : magnitude};
}

}  // namespace filterdesign::detail
