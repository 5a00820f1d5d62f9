// Reading back the number fields the suite's programs write (F, E and
// list-directed output), one case a line.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/number_text.h"

using namespace filterdesign::detail;

namespace {

struct NumberCase {
  const char* field;
  bool number;
  double value64;
};

#define NUMBER(field, value) \
  { field, true, value }
#define NO_NUMBER(field) \
  { field, false, 0.0 }

TEST(NumberText, FieldsTheProgramsWrite) {
  const NumberCase cases[] = {
      NUMBER(".36228930E-02", 0.0036228930),
      NUMBER("-.12529800E-01", -0.012529800),
      NUMBER("-.3259", -0.3259),
      NUMBER(".000", 0.0),
      NUMBER("2.565392498663499E-004", 2.565392498663499e-4),
      NUMBER("0.000000000000000E+000", 0.0),
      NUMBER("4799.994000", 4799.994),
      NUMBER("-6.740438E-10", -6.740438e-10),
      NUMBER("0.1234+100", 0.1234e100),  // a three-digit exponent after its sign alone
      NUMBER(".5-100", 0.5e-100),
      NUMBER("1D3", 1000.0),
      NUMBER("+7", 7.0),
      NUMBER("5.", 5.0),
      NUMBER("-0.0", -0.0),
  };
  for (const NumberCase& c : cases) {
    const NumberText number = readNumber(c.field);
    ASSERT_EQ(number.kind, NumberKind::Number) << c.field;
    EXPECT_EQ(number.value64, c.value64) << c.field;
    EXPECT_EQ(std::signbit(number.value64), std::signbit(c.value64)) << c.field;
  }
}

TEST(NumberText, TextThatIsNoNumber) {
  const NumberCase cases[] = {
      NO_NUMBER(""),     NO_NUMBER("****"),  NO_NUMBER("."),   NO_NUMBER("-"),    NO_NUMBER("E5"),  NO_NUMBER("1E"),
      NO_NUMBER("1E+"),  NO_NUMBER("1.2.3"), NO_NUMBER("1,"),  NO_NUMBER("nan"),  NO_NUMBER("inf"), NO_NUMBER("0x10"),
      NO_NUMBER("1e5x"), NO_NUMBER("1 2"),   NO_NUMBER("--1"), NO_NUMBER("1+-2"),
  };
  for (const NumberCase& c : cases) EXPECT_EQ(readNumber(c.field).kind, NumberKind::NoNumber) << c.field;
}

// A number beyond the 64-bit range is out of range, one that rounds to 0
// an underflow, each told by the power of ten of its leading digit, however
// the digits are spread around the point.
TEST(NumberText, RangeAndUnderflow) {
  const struct {
    const char* field;
    NumberKind kind;
  } cases[] = {
      {"1E400", NumberKind::OutOfRange},     {"-1e400", NumberKind::OutOfRange},
      {"0.001e312", NumberKind::OutOfRange}, {"1e99999999999999999999", NumberKind::OutOfRange},
      {"1e-400", NumberKind::Underflow},     {"-.1-399", NumberKind::Underflow},
      {"1000e-330", NumberKind::Underflow},  {"1e-99999999999999999999", NumberKind::Underflow},
      {"0e-999", NumberKind::Number},        {"0.0001e310", NumberKind::Number},
      {"1e-310", NumberKind::Number},  // a subnormal 64-bit real
  };
  for (const auto& c : cases) EXPECT_EQ(readNumber(c.field).kind, c.kind) << c.field;
  const NumberText tiny = readNumber("1e-46");
  EXPECT_EQ(tiny.kind, NumberKind::Number);
  EXPECT_TRUE(tiny.underflows32);
  EXPECT_TRUE(tiny.fits32);
  EXPECT_FALSE(readNumber("1.4E-45").underflows32);
  EXPECT_FALSE(readNumber("0.0").underflows32);
  EXPECT_EQ(numberObjection(readNumber("1e400"), "1e400"), "\"1e400\" is out of range: beyond the largest 64-bit real");
  EXPECT_EQ(numberObjection(readNumber("x"), "x"), "text where a number belongs: \"x\"");
}

TEST(NumberText, ThirtyTwoBitRange) {
  EXPECT_TRUE(readNumber("3.4028235E+38").fits32);
  EXPECT_FALSE(readNumber("3.4028236E+38").fits32);  // rounds beyond the largest float
  EXPECT_TRUE(readNumber("1.4E-45").fits32);         // the smallest subnormal
  EXPECT_EQ(readNumber("1.4E-45").value32, std::nextafter(0.0f, 1.0f));
  EXPECT_EQ(readNumber("16777217").value32, 16777216.0f);  // halfway: to even
}

std::vector<std::string_view> recordsOf(std::string_view contents) {
  RecordScanner scanner(contents);
  std::vector<std::string_view> records;
  std::string_view record;
  while (scanner.next(record)) {
    records.push_back(record);
    EXPECT_EQ(scanner.number(), records.size());
  }
  return records;
}

// A record ends at LF, CR LF or a CR alone.
TEST(NumberText, RecordsAndFields) {
  EXPECT_EQ(recordFields("  0.0  -1.5E+00"), (std::vector<std::string_view>{"0.0", "-1.5E+00"}));
  EXPECT_EQ(recordFields("\t1\t2 "), (std::vector<std::string_view>{"1", "2"}));
  EXPECT_TRUE(recordFields("   ").empty());
  using Records = std::vector<std::string_view>;
  EXPECT_EQ(recordsOf("a\r\nb\r\nc"), (Records{"a", "b", "c"}));
  EXPECT_EQ(recordsOf("a\n\n"), (Records{"a", ""}));
  EXPECT_EQ(recordsOf("a\rb\r\rc\r"), (Records{"a", "b", "", "c"}));
  EXPECT_EQ(recordsOf("a\r\r\nb"), (Records{"a", "", "b"}));
  EXPECT_EQ(recordsOf(""), Records{});
  EXPECT_TRUE(isIntegerText("-32"));
  EXPECT_FALSE(isIntegerText("3.2"));
  EXPECT_FALSE(isIntegerText("+"));
}

}  // namespace
