#pragma once
// frexpl and ldexpl, exactly, without a library call each: on x87 both are
// calls that cost more than the products they scale in the levelling. The
// exponent field is read or moved directly where the value and the result
// are normal numbers, and the library takes the rest (zero, subnormals,
// infinities, NaNs, and results outside the normal range).
#include <cmath>
#include <cstdint>
#include <cstring>

namespace filterdesign::detail::extended {

// The extended format's significand (its leading bit explicit) and, in the
// 16 bits above it, its sign and biased exponent.
struct ExtendedBits {
  std::uint64_t significand;
  std::uint16_t signAndExponent;
};
inline constexpr std::uint16_t extendedExponentMask = 0x7FFF;
inline constexpr int extendedExponentBias = 16383;

inline bool normalExtended(const ExtendedBits& bits) {
  const int biased = bits.signAndExponent & extendedExponentMask;
  return biased != 0 && biased != extendedExponentMask && (bits.significand >> 63) != 0;
}

// frexpl(x, &exponent).
inline long double fractionAndExponent(long double x, int& exponent) {
  static_assert(sizeof(ExtendedBits) <= sizeof(long double));
  ExtendedBits bits;
  std::memcpy(&bits, &x, sizeof bits);
  if (!normalExtended(bits)) return frexpl(x, &exponent);
  exponent = (bits.signAndExponent & extendedExponentMask) - (extendedExponentBias - 1);
  bits.signAndExponent =
      static_cast<std::uint16_t>((bits.signAndExponent & ~extendedExponentMask) | (extendedExponentBias - 1));
  long double fraction = x;
  std::memcpy(&fraction, &bits, sizeof bits);
  return fraction;
}

// ldexpl(x, power).
inline long double scaledByPowerOfTwo(long double x, int power) {
  ExtendedBits bits;
  std::memcpy(&bits, &x, sizeof bits);
  const long moved = static_cast<long>(bits.signAndExponent & extendedExponentMask) + power;
  if (!normalExtended(bits) || moved <= 0 || moved >= extendedExponentMask) return ldexpl(x, power);
  bits.signAndExponent =
      static_cast<std::uint16_t>((bits.signAndExponent & ~extendedExponentMask) | static_cast<std::uint16_t>(moved));
  long double scaled = x;
  std::memcpy(&scaled, &bits, sizeof bits);
  return scaled;
}

}  // namespace filterdesign::detail::extended
