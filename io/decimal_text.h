#pragma once

namespace filterdesign::detail {
// Decimal digits of an unsigned magnitude, written into a caller's buffer
// without allocation (usable while a fatal report is being written).

// Writes the digits of `magnitude`, with leading zeros up to `minDigits`,
// into `out` (room for 10 digits, or minDigits if more) and returns their
// count. No sign, no terminator.
inline int decimalDigits(unsigned magnitude, int minDigits, char* out) {
  char reversed[16];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n < minDigits && n < static_cast<int>(sizeof reversed)) reversed[n++] = '0';
  for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

// The magnitude of a 32-bit integer, INT_MIN included.
inline unsigned decimalMagnitude(int value) {
  return value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
}

}  // namespace filterdesign::detail
