// Rendering of single values: Iw, Fw.d, Ew.d, A/Aw and the
// list-directed forms, with the 16-digit half-up decimal form under them.
#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "io/render.h"

using namespace filterdesign::detail;

namespace {

struct IntegerCase {
  std::int32_t value;
  int width;
  const char* expected;
};

const IntegerCase integerCases[] = {
    {5, 3, "  5"},
    {0, 1, "0"},
    {0, 4, "   0"},
    {-999, 4, "-999"},
    {-99, 3, "-99"},
    {-10, 2, "**"},
    {1000, 3, "***"},
    {123, 3, "123"},
    {INT_MIN, 11, "-2147483648"},
    {INT_MIN, 12, " -2147483648"},
    {INT_MIN, 10, "**********"},
    {INT_MAX, 10, "2147483647"},
    {INT_MAX, 5, "*****"},
};

TEST(IntegerRendering, Table) {
  for (const auto& c : integerCases) {
    EXPECT_EQ(renderInteger(c.value, c.width), c.expected) << c.value << " in I" << c.width;
  }
}

// One real rendered with F or E. The Value's kind says 32 or 64 bits.
struct RealCase {
  Value value;
  char edit;  // 'F' or 'E'
  int width;
  int decimals;
  const char* expected;
};

std::string render(const RealCase& c) {
  if (c.value.kind == ValueKind::Real32) {
    return c.edit == 'F' ? renderFixed(c.value.real32, c.width, c.decimals)
                         : renderExponent(c.value.real32, c.width, c.decimals);
  }
  return c.edit == 'F' ? renderFixed(c.value.real64, c.width, c.decimals)
                       : renderExponent(c.value.real64, c.width, c.decimals);
}

std::string describe(const RealCase& c) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%.17g (%s) in %c%d.%d",
                c.value.kind == ValueKind::Real32 ? c.value.real32 : c.value.real64,
                c.value.kind == ValueKind::Real32 ? "32-bit" : "64-bit", c.edit, c.width, c.decimals);
  return buffer;
}

const double nan64 = std::numeric_limits<double>::quiet_NaN();
const double inf64 = std::numeric_limits<double>::infinity();
const float nan32 = std::numeric_limits<float>::quiet_NaN();
const float inf32 = std::numeric_limits<float>::infinity();

const RealCase realCases[] = {
    // Fw.d: the Part's edge cases.
    {0.5f, 'F', 10, 5, "    .50000"},
    {0.5, 'F', 10, 5, "    .50000"},
    {0.0f, 'F', 10, 5, "    .00000"},
    {-0.0, 'F', 10, 5, "    .00000"},        // zero is never negative
    {-0.000001, 'F', 10, 5, "   -.00000"},   // k = -5 = -d: a rounded-to-zero value keeps its sign
    {-0.0000001, 'F', 10, 5, "    .00000"},  // k = -6 < -d: no sign
    // The 32-bit -0.000001 is -9.99999997e-7, so k = -6 < -d: no sign.
    {-0.000001f, 'F', 10, 5, "    .00000"},
    {0.000006, 'F', 10, 5, "    .00001"},  // n = 0, first digit >= 5: rounds up to one digit
    {-0.0000099, 'F', 10, 5, "   -.00001"},
    {9.999999f, 'F', 10, 5, "  10.00000"},  // carry adds a digit
    {9.999999, 'F', 10, 5, "  10.00000"},
    {0.1f, 'F', 15, 9, "     .100000000"},  // 7 significant digits, then zeros
    {0.1, 'F', 15, 9, "     .100000000"},
    {1.0f, 'F', 15, 9, "    1.000000000"},
    {123456789.0f, 'F', 20, 2, "        123456800.00"},  // 32-bit: 7 digits then zeros
    {1234.5678, 'F', 20, 3, "            1234.568"},
    {-1234.5678, 'F', 9, 3, "-1234.568"},
    {-1234.5678, 'F', 8, 3, "********"},
    {1e10, 'F', 10, 2, "**********"},
    {1e300, 'F', 20, 3, "********************"},
    {0.3, 'F', 5, 0, "   0."},  // k = 0, n = 0: one zero before the point
    {0.0, 'F', 5, 0, "   0."},
    {0.7, 'F', 5, 0, "   1."},
    {2.5, 'F', 5, 0, "   3."},  // half-up, not half-even
    {-2.5, 'F', 5, 0, "  -3."},
    {0.25, 'F', 5, 1, "   .3"},  // exact tie at the field's digit: up
    {0.35, 'F', 5, 1, "   .4"},  // 0.34999999999999997779...: 16 digits give .3500000000000000, then .4
    {-0.004, 'F', 5, 2, " -.00"},
    {-0.005, 'F', 5, 2, " -.01"},
    {12.345, 'F', 4, 2, "****"},
    {1.5, 'F', 4, 2, "1.50"},
    {-0.5, 'F', 3, 2, "***"},
    // Half-up at 16 digits on the exact binary value: 1234567890123456.5 is
    // exact; its 16-digit form is 1234567890123457 (half-even would keep 6).
    {1234567890123456.5, 'F', 20, 1, "  1234567890123457.0"},
    {1234567890123455.5, 'F', 20, 1, "  1234567890123456.0"},
    {-1234567890123456.5, 'F', 20, 1, " -1234567890123457.0"},
    // Ew.d
    {0.0, 'E', 15, 8, "  .00000000E+00"},
    {-0.0f, 'E', 15, 8, "  .00000000E+00"},
    {123.456f, 'E', 15, 8, "  .12345600E+03"},
    {-1.5, 'E', 22, 8, "        -.15000000E+01"},
    {-1.5f, 'E', 22, 8, "        -.15000000E+01"},
    {0.333333343f, 'E', 15, 8, "  .33333330E+00"},  // the eighth digit of a 32-bit value is 0
    {0.333333343f, 'E', 15, 6, "    .333333E+00"},
    {1.0 / 3.0, 'E', 15, 8, "  .33333333E+00"},
    {0.999999999, 'E', 15, 8, "  .10000000E+01"},  // carry out of the first digit
    {9.9996, 'E', 10, 3, "  .100E+02"},
    {0.5, 'E', 9, 0, "    .E+01"},  // n = 0: a first digit of 5 or more gives "1" and p + 1
    {1e-100, 'E', 15, 8, "  .10000000E-99"},
    {1e-101, 'E', 15, 8, "  .10000000-100"},  // |p| > 99: letter dropped
    {1e200, 'E', 15, 8, "  .10000000+201"},
    {-1e200, 'E', 14, 8, "-.10000000+201"},
    {-1e200, 'E', 13, 8, "*************"},
    {1.7976931348623157e308, 'E', 15, 8, "  .17976931+309"},
    {4.9406564584124654e-324, 'E', 15, 8, "  .49406565-323"},
    {1.0f, 'E', 8, 8, "********"},
    {1.0, 'E', 13, 8, ".10000000E+01"},
    {1.0, 'E', 12, 8, "************"},
    {1.0, 'E', 12, 7, ".1000000E+01"},
    {1e-45f, 'E', 15, 8, "  .14012980E-44"},  // the smallest 32-bit subnormal
    // 16 digits, exact: 0.12613670881738115 is 0.1261367088173811490...; a
    // 17-digit rounding (...8115) then half-up would give ...812.
    {0.12613670881738115, 'E', 24, 16, "   .1261367088173811E+00"},
    // Two roundings: 0.00012345675 is 1.23456749999999998989e-4; 16 digits
    // give 1234567500000000, then 7 digits half-up give 1234568.
    {0.00012345675, 'E', 15, 7, "   .1234568E-03"},
    {0.00012345675, 'F', 15, 11, "   .00012345675"},
    // Just below a 16-digit midpoint, closer than its 25-digit rounding
    // shows: 4.000017400823419499999999970896...; only the exact expansion
    // keeps the 16th digit.
    {4.0000174008234195, 'E', 24, 16, "   .4000017400823419E+01"},
    // Not numbers and infinities: the overflow filling.
    {nan64, 'F', 10, 5, "**********"},
    {inf64, 'F', 6, 2, "******"},
    {-inf64, 'E', 15, 8, "***************"},
    {nan32, 'E', 15, 8, "***************"},
    {-inf32, 'F', 4, 1, "****"},
};

TEST(RealRendering, Table) {
  for (const auto& c : realCases) EXPECT_EQ(render(c), c.expected) << describe(c);
}

struct ListCase {
  Value value;
  const char* expected;
};

const ListCase listCases[] = {
    {1.5f, "       1.500000"},
    {1.5, "       1.500000000000000"},
    {0.5f, "   5.000000E-01"},
    {0.5, "  5.000000000000000E-001"},
    {0.0f, "   0.000000E+00"},
    {-0.0f, "   0.000000E+00"},
    {0.0, "  0.000000000000000E+000"},
    {1.0, "       1.000000000000000"},
    {-1.0f, "      -1.000000"},
    {1234567.0f, " 1234567.000000"},
    {-1234567.0f, "-1234567.000000"},
    {9999999.0f, " 9999999.000000"},  // p = 7: fixed
    {1e7f, "   1.000000E+07"},        // p = 8: exponent form
    {-123.456f, "    -123.456000"},   // 7 significant digits then zeros
    {0.1f, "   1.000000E-01"},
    {0.1, "  1.000000000000000E-001"},
    {1e-5, "  1.000000000000000E-005"},
    {-1234567.0, "-1234567.000000000000000"},
    {12345678.0, "  1.234567800000000E+007"},
    {-1.7976931348623157e308, " -1.797693134862316E+308"},
    {4.9406564584124654e-324, "  4.940656458412465E-324"},
    {1e-45f, "   1.401298E-45"},
    {3.4028235e38f, "   3.402823E+38"},
    {0.12613670881738115, "  1.261367088173811E-001"},
    {1234567890123456.5, "  1.234567890123457E+015"},
    {2.0f / 3.0f, "   6.666667E-01"},
    {2.0 / 3.0, "  6.666666666666666E-001"},  // 0.66666666666666662965...
    {5, "          5"},
    {-42, "        -42"},
    {INT_MIN, "-2147483648"},
    {"TEXT ", "TEXT "},
    {nan32, "***************"},
    {inf64, "************************"},
};

TEST(ListDirectedRendering, Table) {
  for (const auto& c : listCases) {
    EXPECT_EQ(renderListDirected(c.value), c.expected);
    EXPECT_EQ(static_cast<int>(renderListDirected(c.value).size()), listDirectedWidth(c.value));
  }
}

struct TextCase {
  const char* text;
  int width;
  const char* expected;
};

const TextCase textCases[] = {
    {"ABC", -1, "ABC"},  {"AB  ", -1, "AB  "},  // trailing blanks kept
    {"ABC", 5, "  ABC"}, {"ABC", 3, "ABC"},    {"ABCDEF", 2, "AB"}, {"", -1, ""}, {"", 2, "  "},
};

TEST(TextRendering, Table) {
  for (const auto& c : textCases) {
    std::string out;
    appendText(out, c.text, c.width);
    EXPECT_EQ(out, c.expected) << '"' << c.text << "\" in A" << c.width;
  }
}

// The 16-digit decimal form itself.
TEST(DecimalForm, HalfUpAtSixteenDigits) {
  const DecimalForm tie = decimalForm(1234567890123456.5);
  EXPECT_EQ(std::string(tie.digits, tie.count), "1234567890123457");
  EXPECT_EQ(tie.exponent, 16);
  const DecimalForm below = decimalForm(0.12613670881738115);
  EXPECT_EQ(std::string(below.digits, below.count), "1261367088173811");
  EXPECT_EQ(below.exponent, 0);
  const DecimalForm belowTie = decimalForm(4.0000174008234195);  // 4.0000174008234194999999999709...
  EXPECT_EQ(std::string(belowTie.digits, belowTie.count), "4000017400823419");
  const DecimalForm tenth = decimalForm(0.1f);  // 0.100000001490116119384765625
  EXPECT_EQ(std::string(tenth.digits, tenth.count), "1000000014901161");
  const DecimalForm zero = decimalForm(-0.0);
  EXPECT_TRUE(zero.zero);
  EXPECT_FALSE(zero.negative);
  EXPECT_EQ(zero.exponent, 0);
  const DecimalForm nines = decimalForm(1.0 - 0x1p-53);  // 0.99999999999999994448...
  EXPECT_EQ(std::string(nines.digits, nines.count), "9999999999999999");
  EXPECT_EQ(nines.exponent, 0);
  const DecimalForm belowTen = decimalForm(10.0 - 0x1p-49);  // 9.99999999999999822...
  EXPECT_EQ(std::string(belowTen.digits, belowTen.count), "9999999999999998");
  EXPECT_EQ(belowTen.exponent, 1);
}

TEST(DecimalForm, RoundingToNoDigit) {
  DecimalForm five = decimalForm(0.5);
  roundDigits(five, 0);
  EXPECT_EQ(five.count, 1);
  EXPECT_EQ(five.digits[0], '1');
  EXPECT_EQ(five.exponent, 1);
  DecimalForm four = decimalForm(0.4);
  roundDigits(four, 0);
  EXPECT_EQ(four.count, 0);
  EXPECT_EQ(four.exponent, 0);
}

// Rendering runs under a hold: with the traps the programs enable, neither a
// NaN (quiet or signalling) nor an infinity fires one, and the caller's
// flags are left as they were.
TEST(RealRendering, FiresNoTrapAndKeepsFlags) {
  fenv_t saved;
  std::fegetenv(&saved);
  std::feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  const float signalling32 = std::numeric_limits<float>::signaling_NaN();
  const double signalling64 = std::numeric_limits<double>::signaling_NaN();
  std::string out;
  appendFixed(out, signalling32, 5, 1);
  appendExponent(out, signalling64, 5, 1);
  appendFixed(out, nan64, 5, 1);
  appendFixed(out, 1e308, 5, 1);
  appendFixed(out, std::numeric_limits<double>::denorm_min(), 5, 1);
  appendListDirected(out, Value(signalling32));
  appendListDirected(out, Value(inf64));
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  std::fesetenv(&saved);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(out,
            "*****"
            "*****"
            "*****"
            "*****"
            "   .0"
            "***************"
            "************************");
}

}  // namespace
