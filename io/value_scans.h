#pragma once
// The grammar of the values of a list-directed read, checked one character
// at a time so that a value of any length is judged whole: an integer scan
// and a real scan run side by side, and the target decides which one counts.
#include <cstdint>

namespace filterdesign::detail {

struct IntegerScan {
  enum class State : unsigned char { Start, AfterSign, Digits, AfterHash, BaseDigits, Failed } state = State::Start;
  bool negative = false;
  std::uint64_t magnitude = 0;  // saturates just above 2^32
  int base = 10;
  int failure = 0;  // condition number once failed
};

// What a finished scan gives: failure 0 and the value, or the condition
// number of the failure (the value then 0).
struct IntegerScanResult {
  int failure = 0;
  std::int32_t value = 0;
};

void feedIntegerScan(IntegerScan& scan, char c);
IntegerScanResult finishIntegerScan(const IntegerScan& scan);

inline constexpr int keptSignificantDigits = 800;

struct RealScan {
  enum class State : unsigned char {
    Start,
    AfterSign,
    IntegerDigits,
    PointWithoutDigits,
    FractionDigits,
    ExponentMark,
    ExponentSign,
    ExponentDigits,
    Failed
  } state = State::Start;
  bool negative = false;
  // The significant digits (leading zeros dropped; beyond the kept ones only
  // whether any was nonzero) and the value 0.digits × 10^(decimalExponent ± exponent).
  char digits[keptSignificantDigits];
  int digitCount = 0;
  bool significant = false;
  bool stickyDigit = false;
  long long decimalExponent = 0;
  bool exponentNegative = false;
  long long exponent = 0;
  int failure = 0;
};

// The value is rounded to 64 bits.
struct RealScanResult {
  int failure = 0;
  double value = 0.0;
};

void feedRealScan(RealScan& scan, char c);
RealScanResult finishRealScan(const RealScan& scan);

}  // namespace filterdesign::detail
