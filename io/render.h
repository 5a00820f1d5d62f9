#pragma once
// Rendering of single values for the record formatter: Iw, Fw.d,
// Ew.d, A and Aw, and the list-directed forms. Each append function adds the
// field to the end of `out`; nothing is allocated once `out` has room.
//
// Reals go through one decimal digit string: the exact value (a 32-bit real
// widened exactly) rounded half-up to 16 significant digits, then rounded
// half-up again to the digits the field shows, at most 7 for a 32-bit value
// and 16 for a 64-bit value; positions past the cut string are written as 0.
//
// Values that are not numbers or are infinite get the overflow filling: as
// many asterisks as the field is wide (for list-directed output the field
// width 15 or 24).
#include <cstdint>
#include <string>
#include <string_view>

#include "io/precision.h"
#include "io/value.h"

namespace filterdesign::detail {

// The decimal form of a real: value = 0.d1 d2 ... dcount x 10^exponent.
struct DecimalForm {
  char digits[16];        // '0'..'9'; zero is the single digit "0"
  int count = 0;          // digits in use (0 only after rounding to no digit)
  int exponent = 0;       // p; 0 for zero
  bool negative = false;  // never set for zero (-0.0 is zero)
  bool finite = true;     // false for NaN and the infinities
  bool zero = false;

  // Digit i (0-based) of the string, "0" past its end.
  char digit(int i) const { return i < count ? digits[i] : '0'; }
};

// The exact value rounded half-up to 16 significant digits. Never raises a
// floating-point exception (runs under FloatingPointHold).
DecimalForm decimalForm(double value);
DecimalForm decimalForm(float value);

// Half-up rounding of the digit string to n digits (n >= 0): a carry out of
// the first digit makes the string "1" and raises the exponent by one. With
// n = 0 the result is "1" with the exponent raised when the first digit is 5
// or more, else the empty string. Zero stays zero.
void roundDigits(DecimalForm& form, int n);

// Cap on significant digits: 7 for a 32-bit value, 16 for a 64-bit value.
inline constexpr int significantCap32 = 7;
inline constexpr int significantCap64 = 16;

void appendOverflow(std::string& out, int width);  // `width` asterisks

// Iw: right-justified; more than w columns gives the overflow filling.
void appendInteger(std::string& out, std::int32_t value, int width);

// Fw.d and Ew.d of a decimal form whose significant digits are capped at `cap`.
void appendFixed(std::string& out, DecimalForm form, int cap, int width, int decimals);
void appendExponent(std::string& out, DecimalForm form, int cap, int width, int decimals);

void appendFixed(std::string& out, double value, int width, int decimals);
void appendFixed(std::string& out, float value, int width, int decimals);
void appendExponent(std::string& out, double value, int width, int decimals);
void appendExponent(std::string& out, float value, int width, int decimals);

// A and Aw: `width` < 0 means the value's own length. A wider field puts
// blanks before the value; a narrower one takes its first `width` characters.
void appendText(std::string& out, std::string_view text, int width);

// List-directed field widths: 11 for a 32-bit integer, 15 for a 32-bit real,
// 24 for a 64-bit real, the text's own length for a character value.
int listDirectedWidth(const Value& value);

// The list-directed field of a value, right-justified in listDirectedWidth.
void appendListDirected(std::string& out, const Value& value);

// Conveniences (they allocate; meant for tests and diagnostics).
std::string renderInteger(std::int32_t value, int width);
std::string renderFixed(double value, int width, int decimals);
std::string renderFixed(float value, int width, int decimals);
std::string renderExponent(double value, int width, int decimals);
std::string renderExponent(float value, int width, int decimals);
std::string renderListDirected(const Value& value);

}  // namespace filterdesign::detail
