#include "io/render.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "io/decimal_text.h"
#include "io/fp_hold.h"

namespace filterdesign::detail {

namespace {

// Decimal form of a finite, nonzero magnitude `a` (sign already taken off).
//
// The digits come from std::to_chars, which is exact. A first conversion to
// 25 significant digits (correctly rounded) decides the half-up rounding at
// 16 digits in every case but one: rounding is monotone and a 16-digit
// midpoint (digit 17 a 5, zeros after) is representable in 25 digits, so the
// exact value and its 25-digit rounding lie on the same side of every
// midpoint, except when the 25-digit rounding *is* the midpoint. Only then is
// the exact expansion (at most 767 significant digits for a double) needed
// to tell whether the value is below it.
void convertMagnitude(double a, DecimalForm& form) {
  constexpr int shortPrecision = 24;  // digits after the first
  char buffer[48];
  const auto shortResult =
      std::to_chars(buffer, buffer + sizeof buffer, a, std::chars_format::scientific, shortPrecision);
  // buffer: D '.' 24 digits 'e' sign exponent-digits
  char digits[shortPrecision + 1];
  digits[0] = buffer[0];
  std::memcpy(digits + 1, buffer + 2, shortPrecision);
  const char* e = buffer + 2 + shortPrecision;  // at 'e'
  int exponent10 = 0;
  std::from_chars(e + 2, shortResult.ptr, exponent10);
  if (e[1] == '-') exponent10 = -exponent10;

  bool midpoint = digits[16] == '5';
  for (int i = 17; midpoint && i <= shortPrecision; ++i) midpoint = digits[i] == '0';
  if (midpoint) {
    constexpr int exactPrecision = 780;  // more than any double's expansion
    char exact[exactPrecision + 16];
    std::to_chars(exact, exact + sizeof exact, a, std::chars_format::scientific, exactPrecision);
    digits[16] = exact[17];  // '5' when the value is at or above the midpoint, '4' below
  }

  std::memcpy(form.digits, digits, 16);
  form.count = 16;
  form.exponent = exponent10 + 1;
  if (digits[16] >= '5') {
    int i = 15;
    while (i >= 0 && form.digits[i] == '9') form.digits[i--] = '0';
    if (i >= 0) {
      ++form.digits[i];
    } else {
      form.digits[0] = '1';
      form.count = 1;
      ++form.exponent;
    }
  }
  while (form.count > 1 && form.digits[form.count - 1] == '0') --form.count;
}

DecimalForm zeroForm() {
  DecimalForm form;
  form.digits[0] = '0';
  form.count = 1;
  form.zero = true;
  return form;
}

void appendDigits(std::string& out, const DecimalForm& form, int from, int to) {
  for (int i = from; i < to; ++i) out.push_back(form.digit(i));
}

void appendUnsigned(std::string& out, unsigned value, int minDigits) {
  char digits[16];
  out.append(digits, static_cast<std::size_t>(decimalDigits(value, minDigits, digits)));
}

}  // namespace

DecimalForm decimalForm(double value) {
  FloatingPointHold hold;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const std::uint64_t biased = (bits >> 52) & 0x7FF;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) {
    DecimalForm form;
    form.finite = false;
    form.negative = negative && fraction == 0;
    return form;
  }
  if (biased == 0 && fraction == 0) return zeroForm();
  DecimalForm form;
  form.negative = negative;
  convertMagnitude(std::bit_cast<double>(bits & ~(std::uint64_t{1} << 63)), form);
  return form;
}

DecimalForm decimalForm(float value) {
  FloatingPointHold hold;
  const auto bits = std::bit_cast<std::uint32_t>(value);
  if (((bits >> 23) & 0xFF) == 0xFF) {  // classified before widening: a signalling NaN never converts
    DecimalForm form;
    form.finite = false;
    form.negative = (bits >> 31) != 0 && (bits & 0x7FFFFF) == 0;
    return form;
  }
  return decimalForm(static_cast<double>(value));  // exact
}

void roundDigits(DecimalForm& form, int n) {
  if (form.zero || !form.finite || n >= form.count || n >= 16) return;
  if (n < 0) n = 0;
  const bool up = form.digits[n] >= '5';
  form.count = n;
  if (!up) return;
  int i = n - 1;
  while (i >= 0 && form.digits[i] == '9') --i;
  if (i >= 0) {
    ++form.digits[i];
    form.count = i + 1;  // the nines after it became zeros
  } else {
    form.digits[0] = '1';
    form.count = 1;
    ++form.exponent;
  }
}

void appendOverflow(std::string& out, int width) {
  if (width > 0) out.append(static_cast<std::size_t>(width), '*');
}

void appendInteger(std::string& out, std::int32_t value, int width) {
  const bool negative = value < 0;
  char digits[16];
  const int digitCount = decimalDigits(decimalMagnitude(value), 1, digits);
  const int length = (negative ? 1 : 0) + digitCount;
  if (length > width) return appendOverflow(out, width);
  out.append(static_cast<std::size_t>(width - length), ' ');
  if (negative) out.push_back('-');
  out.append(digits, static_cast<std::size_t>(digitCount));
}

void appendFixed(std::string& out, DecimalForm form, int cap, int width, int decimals) {
  if (!form.finite) return appendOverflow(out, width);
  int k = form.zero ? 0 : form.exponent;
  if (k < -decimals) {  // no digit reaches the field: no sign
    const int length = 1 + decimals;
    if (length > width) return appendOverflow(out, width);
    out.append(static_cast<std::size_t>(width - length), ' ');
    out.push_back('.');
    out.append(static_cast<std::size_t>(decimals), '0');
    return;
  }
  int n = decimals + k;
  roundDigits(form, n < cap ? n : cap);
  if (!form.zero && form.exponent != k) {  // the carry added a digit
    k = form.exponent;
    n = decimals + k;
  }
  const int integerDigits = k > 0 ? k : (k == 0 && n == 0 ? 1 : 0);
  const int length = (form.negative ? 1 : 0) + integerDigits + 1 + decimals;
  if (length > width) return appendOverflow(out, width);
  out.append(static_cast<std::size_t>(width - length), ' ');
  if (form.negative) out.push_back('-');
  if (k > 0) {
    appendDigits(out, form, 0, k);
  } else if (k == 0 && n == 0) {
    out.push_back('0');
  }
  out.push_back('.');
  if (k < 0) {
    out.append(static_cast<std::size_t>(-k), '0');
    appendDigits(out, form, 0, decimals + k);
  } else {
    appendDigits(out, form, k, k + decimals);
  }
}

void appendExponent(std::string& out, DecimalForm form, int cap, int width, int decimals) {
  if (!form.finite) return appendOverflow(out, width);
  roundDigits(form, decimals < cap ? decimals : cap);
  const int p = form.zero ? 0 : form.exponent;
  const unsigned magnitude = decimalMagnitude(p);
  if (magnitude > 999) return appendOverflow(out, width);
  const int length = (form.negative ? 1 : 0) + 1 + decimals + 4;  // "E+dd" or "+ddd"
  if (length > width) return appendOverflow(out, width);
  out.append(static_cast<std::size_t>(width - length), ' ');
  if (form.negative) out.push_back('-');
  out.push_back('.');
  appendDigits(out, form, 0, decimals);
  if (magnitude <= 99) out.push_back('E');
  out.push_back(p < 0 ? '-' : '+');
  appendUnsigned(out, magnitude, magnitude <= 99 ? 2 : 3);
}

void appendFixed(std::string& out, double value, int width, int decimals) {
  appendFixed(out, decimalForm(value), significantCap64, width, decimals);
}
void appendFixed(std::string& out, float value, int width, int decimals) {
  appendFixed(out, decimalForm(value), significantCap32, width, decimals);
}
void appendExponent(std::string& out, double value, int width, int decimals) {
  appendExponent(out, decimalForm(value), significantCap64, width, decimals);
}
void appendExponent(std::string& out, float value, int width, int decimals) {
  appendExponent(out, decimalForm(value), significantCap32, width, decimals);
}

void appendText(std::string& out, std::string_view text, int width) {
  const int length = static_cast<int>(text.size());
  if (width < 0 || width == length) {
    out.append(text);
  } else if (width > length) {
    out.append(static_cast<std::size_t>(width - length), ' ');
    out.append(text);
  } else {
    out.append(text.substr(0, static_cast<std::size_t>(width)));
  }
}

int listDirectedWidth(const Value& value) {
  switch (value.kind) {
    case ValueKind::Integer32: return 11;
    case ValueKind::Real32: return 15;
    case ValueKind::Real64: return 24;
    case ValueKind::Text: return static_cast<int>(value.text.size());
  }
  return 0;
}

namespace {

// List-directed real: fixed form "ddd.dddddd" when 0 < p < 8 (p of the
// 16-digit form, before the field's rounding), else "d.ddddddE+dd"; 6 digits
// after the point for a 32-bit value, 15 for a 64-bit value. Either form
// shows at least `cap` significant positions (the fixed one p + fraction,
// with p >= 1 and fraction = cap - 1), so the digits are rounded to `cap`
// in both; positions past them are zeros.
void appendListReal(std::string& out, DecimalForm form, bool real32) {
  const int width = real32 ? 15 : 24;
  const int fraction = real32 ? 6 : 15;
  const int cap = real32 ? significantCap32 : significantCap64;
  if (!form.finite) return appendOverflow(out, width);
  char body[40];
  int length = 0;
  if (form.negative) body[length++] = '-';
  const int p = form.zero ? 0 : form.exponent;
  roundDigits(form, cap);
  if (p > 0 && p < 8) {
    const int integerDigits = form.exponent;  // one more after a carry
    for (int i = 0; i < integerDigits; ++i) body[length++] = form.digit(i);
    body[length++] = '.';
    for (int i = 0; i < fraction; ++i) body[length++] = form.digit(integerDigits + i);
  } else {
    const int e = form.zero ? 0 : form.exponent - 1;
    body[length++] = form.digit(0);
    body[length++] = '.';
    for (int i = 1; i <= fraction; ++i) body[length++] = form.digit(i);
    body[length++] = 'E';
    body[length++] = e < 0 ? '-' : '+';
    length += decimalDigits(decimalMagnitude(e), real32 ? 2 : 3, body + length);
  }
  if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(body, static_cast<std::size_t>(length));
}

}  // namespace

void appendListDirected(std::string& out, const Value& value) {
  switch (value.kind) {
    case ValueKind::Integer32: return appendInteger(out, value.integer, 11);
    case ValueKind::Real32: return appendListReal(out, decimalForm(value.real32), true);
    case ValueKind::Real64: return appendListReal(out, decimalForm(value.real64), false);
    case ValueKind::Text: out.append(value.text); return;
  }
}

std::string renderInteger(std::int32_t value, int width) {
  std::string s;
  appendInteger(s, value, width);
  return s;
}
std::string renderFixed(double value, int width, int decimals) {
  std::string s;
  appendFixed(s, value, width, decimals);
  return s;
}
std::string renderFixed(float value, int width, int decimals) {
  std::string s;
  appendFixed(s, value, width, decimals);
  return s;
}
std::string renderExponent(double value, int width, int decimals) {
  std::string s;
  appendExponent(s, value, width, decimals);
  return s;
}
std::string renderExponent(float value, int width, int decimals) {
  std::string s;
  appendExponent(s, value, width, decimals);
  return s;
}
std::string renderListDirected(const Value& value) {
  std::string s;
  appendListDirected(s, value);
  return s;
}

}  // namespace filterdesign::detail
