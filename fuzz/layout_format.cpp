// The layout parser and the record formatter together: fuzzer-chosen
// layouts write fuzzer-chosen values (NaN, infinities, denormals, the
// extremes of each width among them), and every record is checked against a
// model of the layout's execution: its width, its literal text and blanks,
// and each field (an integer exactly, a real by its shape and by the value
// it shows, a character value exactly), and each is checked to be passed on
// as soon as it is complete. List-directed statements are checked
// for their line filling and fields.
//
// Input: the layout text up to the first line feed, then a mode byte (bit 0:
// list-directed), a value count, and the bytes the values are made from.
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "io/format.h"
#include "io/layout.h"
#include "io/record_sink.h"
#include "io/render.h"

using namespace filterdesign::detail;

namespace {

// A record as the sink received it. The text is copied so that it can still be compared once the
// statement has finished.
struct Captured {
  std::string text;
  bool noAdvance;
};
// Filled by capture while a statement runs and read afterwards. listDirected and formatted clear
// it before their statement, so records of one input never mix with those of the one before.
std::vector<Captured> captured;

// The record sink set in LLVMFuzzerInitialize. The first argument is ignored, so the checks rest
// on the text, the line end and the order of arrival.
void capture(int, std::string_view record, bool noAdvance) { captured.push_back({std::string(record), noAdvance}); }

// --- Values -----------------------------------------------------------------

const float specials32[] = {0.0f,
                            -0.0f,
                            1.0f,
                            -1.0f,
                            0.5f,
                            0.1f,
                            -0.0125f,
                            9.999999f,
                            123.456f,
                            1000.0f,
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::signaling_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            FLT_MAX,
                            -FLT_MAX,
                            FLT_MIN,
                            -FLT_MIN,
                            FLT_TRUE_MIN,
                            -FLT_TRUE_MIN,
                            std::nextafter(FLT_MIN, 0.0f),
                            16777216.0f,
                            9999999.0f,
                            0.05f,
                            0.95f};
// Besides the limits, the values near 1e100 and 1e-99 sit where an exponent passes two digits:
// 0.5e-99 is .5E-99, the lowest exponent written with its letter, while 9.999999999999999e99 is
// .9999999999999999 x 10^100 and needs three digits.
const double specials64[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             0.5,
                             0.1,
                             -1.5,
                             1e-150,
                             1e150,
                             9.9999999999999995,
                             0.05,
                             0.95,
                             123.456,
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::signaling_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             DBL_MAX,
                             -DBL_MAX,
                             DBL_MIN,
                             -DBL_MIN,
                             DBL_TRUE_MIN,
                             -DBL_TRUE_MIN,
                             std::nextafter(DBL_MIN, 0.0),
                             1e100,
                             9.999999999999999e99,
                             1e-100,
                             0.5e-99};
// Chosen around changes in printed length: 9 to 10 and 999 to 1000 gain a digit, and INT_MIN needs
// 11 columns with its sign.
const std::int32_t specialIntegers[] = {0,  1,   -1,   9,       10,      -9,          -10,
                                        99, 999, 1000, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};

template <class T, std::size_t N>
T pick(const T (&table)[N], unsigned selector) {
  // The remainder makes any selector valid, so a table can grow without a change to its callers.
  // With 26 entries, selector 30 gives entry 4.
  return table[selector % N];
}

// Reaches bit patterns that no table lists, such as NaN payloads and arbitrary denormals. Past the
// end of the input take() gives 0, so an exhausted input yields zero or a value with zero bytes in
// it.
template <class T>
T rawBits(InputBytes& in) {
  unsigned char bytes[sizeof(T)];
  for (unsigned char& b : bytes) b = in.take();
  T value;
  // memcpy rather than a pointer cast: the byte array need not be aligned for T, and reading it
  // through a T pointer would be undefined.
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// A real of either width: a special, a short decimal (m x 10^e, which hits
// the ties of half-up rounding), or raw bits.
Value realValue(InputBytes& in) {
  const std::uint8_t selector = in.take();
  // Bit 0 gives the width and the upper seven bits the choice: 0 to 47 a special, 48 to 95 a short
  // decimal, 96 to 127 raw bits.
  const bool is32 = (selector & 1) != 0;
  const unsigned choice = selector >> 1;
  if (choice < 48) return is32 ? Value(pick(specials32, choice)) : Value(pick(specials64, choice));
  if (choice < 96) {
    const unsigned m = in.take() | (unsigned{in.take()} << 8);
    // The signed byte's remainder keeps its sign, so e runs from -39 to 39. With m up to 65535 the
    // longest text is 10 characters, such as -65535e-39.
    const int e = static_cast<int>(static_cast<std::int8_t>(in.take())) % 40;
    char text[32];
    // Bit 1 gives the sign here, although it is also the lowest bit of choice. An example is m =
    // 125 with e = -2, which is 1.25, a tie when one decimal is shown.
    std::snprintf(text, sizeof text, "%s%ue%d", (selector & 2) ? "-" : "", m, e);
    // Each width is parsed by its own function, so a 32-bit value is rounded once and not first to
    // double. A large exponent can overflow a float: 65535e39 becomes infinity, which checkField
    // expects as asterisks.
    return is32 ? Value(std::strtof(text, nullptr)) : Value(std::strtod(text, nullptr));
  }
  return is32 ? Value(rawBits<float>(in)) : Value(rawBits<double>(in));
}

Value integerValue(InputBytes& in) {
  const std::uint8_t selector = in.take();
  // The lower half of the selectors picks from the table; the upper half spends four more bytes on
  // an arbitrary integer.
  if (selector < 128) return Value(pick(specialIntegers, selector));
  return Value(rawBits<std::int32_t>(in));
}

// The Value is built from a view of the string just added to texts. Callers must reserve room for
// all their strings first: a reallocation would move short strings, whose characters lie inside
// the string object, and leave earlier views dangling.
Value textValue(InputBytes& in, std::vector<std::string>& texts) {
  // Up to 119 characters, so a text can be longer than an 80-column record. takeText shortens it
  // further when the input runs out.
  const std::size_t length = in.take() % 120;
  texts.emplace_back(in.takeText(length));
  return Value(std::string_view(texts.back()));
}

// --- The model of a layout's execution --------------------------------------

struct Segment {
  // Decides which of the other members count. For a Field, item and value (an index into the
  // values written) are set, and width may be negative, meaning the field is as wide as its text;
  // fieldWidth resolves that.
  enum class Kind { Text, Blanks, Field } kind;
  std::string text;  // Text
  int width = 0;     // Blanks, Field
  const LayoutItem* item = nullptr;
  int value = -1;
};

// What one record should hold, left to right. Fields are described and not rendered, because the
// model runs before the values exist.
struct ModelRecord {
  std::vector<Segment> segments;
  bool noAdvance = false;
};

// Executes the layout on `total` values, recursively over its groups; the
// records it would write, and which item takes each value.
class Model {
 public:
  // Keeps references to the layout and its literal text, so both must outlive the model. Just the
  // number of values is needed, since their contents do not change which items are executed.
  Model(const Layout& layout, const std::string& literals, int total)
      : layout_(layout), literals_(literals), total_(total) {}

  // Runs the whole layout once, then repeats it from the reversion point while values remain,
  // starting a new record each time. With items I2,F4.1, reversion at 0 and three values, the
  // first pass takes two, the second takes one at I2 and ends the statement at F4.1, giving two
  // records.
  void run() {
    const int end = layout_.count - 1;  // the End item
    if (!execute(0, end)) return;
    for (;;) {
      reachWait();
      // Without a data item in the repeated part no further value could be taken and the loop
      // would not end, so the statement stops here and the remaining values go unused.
      if (next_ == total_ || !layout_.reversionHasData) {
        endStatement();
        return;
      }
      endRecord();
      if (!execute(layout_.reversion, end)) return;
    }
  }

  std::vector<ModelRecord> records;
  std::vector<const LayoutItem*> takers;
  // waits[n]: the records complete when the statement, given n values, first
  // has to know whether another follows (at a data item, a "\" or the end).
  std::vector<std::size_t> waits;

 private:
  // Called before each test of next_ against total_. The size test keeps the first call for a
  // given next_ and ignores later ones. For items I2,/ with reversion at 0 and two values, waits
  // becomes 0, 1, 3: the last value completes its own record at the slash, and the end of the
  // statement adds an empty one that is complete only after it, counted from the slash of the
  // first pass and the reversion between them.
  void reachWait() {
    if (waits.size() == static_cast<std::size_t>(next_)) waits.push_back(records.size());
  }
  // Clearing pending_ drops skips at the end of a record: 3X with nothing after it adds no
  // columns.
  void endRecord() {
    records.push_back(current_);
    current_ = ModelRecord{};
    pending_ = 0;
  }
  // Puts the backslash's effect on the last record alone; records ended by a slash or a reversion
  // keep noAdvance false.
  void endStatement() {
    current_.noAdvance = noAdvance_;
    endRecord();
  }
  // Skips are held back until text or a field follows, so neighbouring skips merge into one run of
  // blanks: 2X,3X before a field gives one segment of width 5.
  void writePending() {
    if (pending_ > 0) current_.segments.push_back({Segment::Kind::Blanks, {}, pending_});
    pending_ = 0;
  }

  // Items [from, to); false once the statement has ended.
  bool execute(int from, int to) {
    for (int i = from; i < to; ++i) {
      const LayoutItem& item = layout_.items[i];
      switch (item.kind) {
        case LayoutItemKind::Literal:
          writePending();
          current_.segments.push_back(
              {Segment::Kind::Text,
               literals_.substr(static_cast<std::size_t>(item.textStart), static_cast<std::size_t>(item.textLength))});
          break;
        case LayoutItemKind::Skip: pending_ += item.width; break;
        case LayoutItemKind::Slash: endRecord(); break;
        case LayoutItemKind::Backslash:
          reachWait();
          // A backslash matters only when the values have run out. Execution still goes on, so
          // literals after it are written to the same record.
          if (next_ == total_) noAdvance_ = true;
          break;
        case LayoutItemKind::GroupOpen:
          for (int r = 0; r < item.repeat; ++r) {
            // The recursive call covers the items between the parentheses. A false result means
            // the statement ended inside the group and must be passed up at once, or the outer
            // levels would go on writing.
            if (!execute(i + 1, item.partner)) return false;
          }
          // Leaves i on the closing item so that the loop's own increment moves past the group.
          i = item.partner;
          break;
        case LayoutItemKind::GroupClose:
        case LayoutItemKind::End: break;
        default:
          // Data items, the only ones that use up values. The test for another value comes before
          // each repetition, so 3I5 with two values left writes two fields and ends the statement.
          for (int r = 0; r < item.repeat; ++r) {
            reachWait();
            if (next_ == total_) {
              endStatement();
              return false;
            }
            // Comes after the end test, so blanks waiting before a field that is never written are
            // dropped with the record.
            writePending();
            current_.segments.push_back({Segment::Kind::Field, {}, item.width, &item, next_});
            // Kept in step with next_: takers[k] is the item that takes value k, which lets
            // formatted make a value of a fitting kind.
            takers.push_back(&item);
            ++next_;
          }
          break;
      }
    }
    return true;
  }

  const Layout& layout_;
  const std::string& literals_;
  int total_;
  int next_ = 0;
  int pending_ = 0;
  bool noAdvance_ = false;
  ModelRecord current_;
};

// Characters and item steps one execution can cost, saturating.
double cost(const Layout& layout, int from, int to) {
  double sum = 0;
  for (int i = from; i < to && sum < 1e9; ++i) {
    const LayoutItem& item = layout.items[i];
    switch (item.kind) {
      case LayoutItemKind::GroupOpen:
        // Each round of a group adds 1 of its own, so that even an empty or nearly empty group
        // repeated many times counts.
        sum += item.repeat * (1 + cost(layout, i + 1, item.partner));
        i = item.partner;
        break;
      case LayoutItemKind::Literal: sum += 1 + item.textLength; break;
      case LayoutItemKind::Skip: sum += 1 + item.width; break;
      default:
        // A text item without a width is priced at 120, just above the longest text that textValue
        // makes.
        if (isDataItem(item.kind))
          sum += item.repeat * (1.0 + (item.width > 0 ? item.width : 120));
        else
          sum += 1;
        break;
    }
  }
  return sum;
}

// The layout written back in the notation, one way of writing each item.
std::string canonical(const Layout& layout, const std::string& literals) {
  std::string text = "(";
  bool needComma = false;
  char number[64];
  // The End item is left out; it stands for the outermost closing parenthesis, which is added on
  // return.
  for (int i = 0; i < layout.count - 1; ++i) {
    const LayoutItem& item = layout.items[i];
    // Handled before the comma, since none may stand between the last item of a group and its
    // parenthesis. GroupOpen clears needComma for the same reason on the other side.
    if (item.kind == LayoutItemKind::GroupClose) {
      text += ")";
      needComma = true;
      continue;
    }
    if (needComma) text += ",";
    needComma = true;
    switch (item.kind) {
      case LayoutItemKind::Literal:
        text += "'";
        for (int k = 0; k < item.textLength; ++k) {
          const char c = literals[static_cast<std::size_t>(item.textStart + k)];
          text += c;
          // An apostrophe inside a literal is written twice, or it would end the literal: it's
          // becomes 'it''s'.
          if (c == '\'') text += c;
        }
        text += "'";
        break;
      case LayoutItemKind::Skip:
        std::snprintf(number, sizeof number, "%dX", item.width);
        text += number;
        break;
      case LayoutItemKind::Slash: text += "/"; break;
      case LayoutItemKind::Backslash: text += "\\"; break;
      case LayoutItemKind::GroupOpen:
        std::snprintf(number, sizeof number, "%d(", item.repeat);
        text += number;
        needComma = false;
        break;
      case LayoutItemKind::Integer:
        std::snprintf(number, sizeof number, "%dI%d", item.repeat, item.width);
        text += number;
        break;
      case LayoutItemKind::Fixed:
        std::snprintf(number, sizeof number, "%dF%d.%d", item.repeat, item.width, item.decimals);
        text += number;
        break;
      case LayoutItemKind::Exponent:
        std::snprintf(number, sizeof number, "%dE%d.%d", item.repeat, item.width, item.decimals);
        text += number;
        break;
      case LayoutItemKind::Text:
        if (item.width < 0)
          std::snprintf(number, sizeof number, "%dA", item.repeat);
        else
          std::snprintf(number, sizeof number, "%dA%d", item.repeat, item.width);
        text += number;
        break;
      default: break;
    }
  }
  return text + ")";
}

// Compares structure and not storage: the text of each layout is looked up in its own string, and
// textStart itself may differ.
void checkSameLayout(const Layout& a, const std::string& aText, const Layout& b, const std::string& bText) {
  check(a.count == b.count && a.reversion == b.reversion && a.reversionHasData == b.reversionHasData &&
            a.hasData == b.hasData,
        "the layout written back parses to another structure");
  // Safe to index both layouts by one counter because the counts were found equal above.
  for (int i = 0; i < a.count; ++i) {
    const LayoutItem& x = a.items[i];
    const LayoutItem& y = b.items[i];
    check(x.kind == y.kind && x.repeat == y.repeat && x.width == y.width && x.decimals == y.decimals &&
              x.partner == y.partner,
          "the layout written back parses to other items");
    if (x.kind == LayoutItemKind::Literal) {
      check(aText.compare(static_cast<std::size_t>(x.textStart), static_cast<std::size_t>(x.textLength), bText,
                          static_cast<std::size_t>(y.textStart), static_cast<std::size_t>(y.textLength)) == 0,
            "the layout written back has other literal text");
    }
  }
}

// --- Field checks ------------------------------------------------------------

bool allStars(std::string_view field) {
  return !field.empty() && field.find_first_not_of('*') == std::string_view::npos;
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The expected text is built independently of the renderer: -100 gives two leading blanks in width
// 6, and three asterisks in width 3. The buffer holds the longest case, the 11 characters of
// INT_MIN.
std::string integerField(std::int32_t value, int width) {
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%d", value);
  if (length > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width - length), ' ') + text;
}

// Too narrow a width keeps the leftmost characters, a wider one pads on the left: ABC gives AB in
// width 2 and two blanks before ABC in width 5. A negative width means the text as it is.
std::string textField(std::string_view text, int width) {
  if (width < 0) return std::string(text);
  if (static_cast<std::size_t>(width) <= text.size())
    return std::string(text.substr(0, static_cast<std::size_t>(width)));
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + std::string(text);
}

long double power10(int e) { return std::pow(10.0L, static_cast<long double>(e)); }

// The shown value is the value rounded half-up to the digit at 10^last,
// after the rounding to 16 significant digits below 10^lead.
void checkClose(long double shown, long double exact, int last, int lead, const char* what) {
  // Half a unit of the last digit plus half a unit of the 16th significant digit, as the two
  // roundings can add up. For last = -2 and lead = 1 that is 0.005 + 0.5e-15; the final factor
  // leaves room for the error of this arithmetic itself.
  const long double tolerance = (0.5L * power10(last) + 0.5L * power10(lead - 16)) * (1 + 1e-15L);
  check(std::fabs(shown - exact) <= tolerance, what);
}

// Digits after the cap of significant digits are zeros.
void checkCap(std::string_view digits, int cap, const char* what) {
  const std::size_t first = digits.find_first_not_of("0.");
  if (first == std::string_view::npos) return;
  int significant = 0;
  for (std::size_t i = first; i < digits.size(); ++i) {
    if (!isDigit(digits[i])) continue;
    if (++significant > cap) check(digits[i] == '0', what);
  }
}

struct Real {
  bool is32;
  double value;  // a 32-bit value widened exactly
};

// Leading blanks, then the number; false when nothing but blanks.
std::string_view numberPart(std::string_view field) {
  const std::size_t first = field.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : field.substr(first);
}

// Expects a finite value, which checkField ensures. The field is checked in order of dependence:
// overflow first, then shape, sign and digits, and last the value, because parsing it means
// nothing until the shape is right.
void checkFixed(std::string_view field, const Real& real, int width, int decimals) {
  const int cap = real.is32 ? significantCap32 : significantCap64;
  const long double v = real.value;
  // Negative zero is not below zero, so it counts as not negative and must be shown without a
  // minus sign.
  const bool negative = v < 0;
  if (allStars(field)) {
    const long double a = std::fabs(v);
    const int integerDigits = a >= 1 ? static_cast<int>(std::floor(std::log10(a))) + 1 : 0;
    // Counts one digit more than the integer part has, as rounding can carry: 99.96 with one
    // decimal is 100.0, so needed is 3 + 1 + 1 = 5 and asterisks are accepted only in widths below
    // 5.
    const long long needed = (negative ? 1 : 0) + std::max(1, integerDigits + 1) + 1 + static_cast<long long>(decimals);
    check(width < needed, "F field filled with asterisks although the value fits");
    return;
  }
  std::string_view number = numberPart(field);
  bool minus = !number.empty() && number[0] == '-';
  if (minus) number.remove_prefix(1);
  const std::size_t point = number.find('.');
  check(point != std::string_view::npos && number.size() - point - 1 == static_cast<std::size_t>(decimals),
        "F field without its point and decimals");
  for (std::size_t i = 0; i < number.size(); ++i)
    check(i == point || isDigit(number[i]), "F field with a stray character");
  check(!minus || negative, "F field with a minus sign for a value that is not negative");
  // A negative value may lose its sign only if it is small enough to be shown as zero: -0.001 with
  // two decimals can appear as .00.
  check(minus || !negative || std::fabs(v) < power10(-decimals), "F field without the minus sign of a negative value");
  // Values below one start with the point, as in .50. The exception is the lone 0. with no
  // decimals, which would otherwise show no digit.
  check(point == 0 || number[0] != '0' || (point == 1 && decimals == 0), "F field with a leading zero");
  checkCap(number, cap, "F field shows more significant digits than the value has");
  // The place of the first digit the field shows (or could show).
  int lead = static_cast<int>(point);
  // With nothing before the point, the first nonzero digit sets the magnitude: in .0012 it is at
  // index 3, so lead is -2 and the value lies below 10^-2. If all digits are zero, lead falls back
  // to the last decimal.
  if (point == 0) {
    const std::size_t nonzero = number.find_first_not_of('0', 1);
    lead = nonzero == std::string_view::npos ? -decimals : 1 - static_cast<int>(nonzero);
  }
  const long double shown = std::strtold(std::string(number).c_str(), nullptr);
  // The last meaningful place is the last decimal or the last digit within the cap, whichever is
  // higher. With a cap of 7, three integer digits and six decimals it is max(-6, 3 - 7) = -4.
  checkClose(shown, std::fabs(v), std::max(-decimals, lead - cap), lead, "F field shows another value");
}

void checkExponent(std::string_view field, const Real& real, int width, int decimals) {
  const int cap = real.is32 ? significantCap32 : significantCap64;
  const long double v = real.value;
  const bool negative = v < 0;
  if (allStars(field)) {
    // The fixed length is the point, the digits and four characters of exponent, so decimals + 5,
    // and one more for a minus sign. Nothing can carry into extra columns here: a carry raises the
    // exponent instead.
    check(width < (negative ? 1 : 0) + decimals + 5, "E field filled with asterisks although the value fits");
    return;
  }
  std::string_view number = numberPart(field);
  check(static_cast<int>(field.size() - number.size()) == width - (negative ? 1 : 0) - decimals - 5,
        "E field is not right-justified");
  bool minus = !number.empty() && number[0] == '-';
  if (minus) number.remove_prefix(1);
  // Stricter than the F field: a small value moves into the exponent and does not vanish, so the
  // sign must always match.
  check(minus == negative, "E field sign differs from the value's");
  // Must come before the slicing below: it guarantees that exactly four characters remain for the
  // exponent.
  check(number.size() == static_cast<std::size_t>(decimals) + 5 && number[0] == '.', "E field of the wrong shape");
  const std::string_view digits = number.substr(1, static_cast<std::size_t>(decimals));
  std::string_view exponent = number.substr(1 + static_cast<std::size_t>(decimals));
  for (char c : digits) check(isDigit(c), "E field with a stray character in its digits");
  const bool letter = exponent[0] == 'E';
  if (letter) exponent.remove_prefix(1);
  check(exponent[0] == '+' || exponent[0] == '-', "E field without its exponent sign");
  for (char c : exponent.substr(1)) check(isDigit(c), "E field with a stray character in its exponent");
  const int p = std::atoi(std::string(exponent).c_str());
  // The exponent has four characters either way: E+05 within two digits, +123 beyond them, where
  // the letter gives way to the third digit.
  check(letter == (p >= -99 && p <= 99), "E field exponent letter used for the wrong range");
  if (v == 0) {
    check(digits.find_first_not_of('0') == std::string_view::npos && p == 0 && exponent[0] == '+', "E field of zero");
    return;
  }
  if (decimals == 0) return;  // no digit shows the value
  check(digits[0] != '0', "E field of a nonzero value with a leading zero digit");
  checkCap(digits, cap, "E field shows more significant digits than the value has");
  // The digits are a fraction below one, so p also serves as lead. For 123.456 with four decimals
  // the field shows .1235E+03: p is 3, the last place is -1, and the difference of 0.044 is within
  // 0.05.
  const long double shown = std::strtold(("0." + std::string(digits) + "e" + std::to_string(p)).c_str(), nullptr);
  checkClose(shown, std::fabs(v), p - std::min(decimals, cap), p, "E field shows another value");
}

// Expects a value whose kind fits the item, as formatted makes them. Integers and texts have one
// right rendering; reals are judged by shape and closeness.
void checkField(std::string_view field, const LayoutItem& item, const Value& value) {
  switch (item.kind) {
    case LayoutItemKind::Integer: check(field == integerField(value.integer, item.width), "I field differs"); return;
    case LayoutItemKind::Text: check(field == textField(value.text, item.width), "A field differs"); return;
    default: break;
  }
  const Real real{value.kind == ValueKind::Real32,
                  value.kind == ValueKind::Real32 ? static_cast<double>(value.real32) : value.real64};
  // Tested before the numeric checks, whose logarithms and tolerances have no meaning for NaN or
  // infinity.
  if (!std::isfinite(real.value)) {
    check(allStars(field), "a value that is not finite is not the overflow filling");
    return;
  }
  if (item.kind == LayoutItemKind::Fixed)
    checkFixed(field, real, item.width, item.decimals);
  else
    checkExponent(field, real, item.width, item.decimals);
}

// Gives the columns a field really takes: a text item without a width is as wide as its value,
// which the model could not know.
int fieldWidth(const Segment& segment, const Value& value) {
  if (segment.item->kind == LayoutItemKind::Text && segment.item->width < 0) return static_cast<int>(value.text.size());
  return segment.item->width;
}

// --- List-directed fields ----------------------------------------------------

void checkListField(const Value& value) {
  const std::string field = renderListDirected(value);
  check(static_cast<int>(field.size()) == listDirectedWidth(value), "list-directed field of the wrong width");
  if (value.kind == ValueKind::Text) return;
  if (value.kind == ValueKind::Integer32) {
    check(field == integerField(value.integer, 11), "list-directed integer differs");
    return;
  }
  const bool is32 = value.kind == ValueKind::Real32;
  const long double v = is32 ? static_cast<long double>(value.real32) : static_cast<long double>(value.real64);
  if (!std::isfinite(v)) {
    check(allStars(field), "list-directed value that is not finite is not the overflow filling");
    return;
  }
  std::string_view number = numberPart(field);
  const bool minus = !number.empty() && number[0] == '-';
  check(minus == (v < 0), "list-directed real sign differs from the value's");
  if (minus) number.remove_prefix(1);
  const int fraction = is32 ? 6 : 15;
  const int cap = is32 ? significantCap32 : significantCap64;
  const std::size_t point = number.find('.');
  check(point != std::string_view::npos && point >= 1, "list-directed real without digits before its point");
  const std::size_t e = number.find('E');
  const std::string_view mantissa = number.substr(0, e);
  check(mantissa.size() - point - 1 == static_cast<std::size_t>(fraction),
        "list-directed real with the wrong number of decimals");
  for (std::size_t i = 0; i < mantissa.size(); ++i)
    check(i == point || isDigit(mantissa[i]), "list-directed real with a stray character");
  checkCap(mantissa, cap, "list-directed real shows more significant digits than the value has");
  const long double shown = std::strtold(std::string(number).c_str(), nullptr);
  if (e == std::string_view::npos) {
    // The fixed form is for zero and for values with one to eight digits before the point. A
    // nonzero value below one must use the exponent form, hence no leading 0.
    check(point < 9 && (number[0] != '0' || v == 0), "list-directed fixed form outside its range");
    const int lead = static_cast<int>(point);
    checkClose(shown, std::fabs(v), std::max(-fraction, lead - cap), lead,
               "list-directed fixed form shows another value");
  } else {
    check(point == 1, "list-directed exponent form with more than one digit before the point");
    const std::string_view exponent = number.substr(e + 1);
    check(exponent.size() >= static_cast<std::size_t>(is32 ? 3 : 4) && (exponent[0] == '+' || exponent[0] == '-'),
          "list-directed exponent of the wrong shape");
    // The mantissa has one digit before the point, so one is added to match checkClose's fraction
    // form: 1.5E+02 is .15 x 10^3 and p is 3.
    const int p = std::atoi(std::string(exponent).c_str()) + 1;
    // The digits shown are the decimals plus the one before the point, hence fraction + 1, limited
    // by the cap.
    checkClose(shown, std::fabs(v), p - std::min(fraction + 1, cap), p,
               "list-directed exponent form shows another value");
  }
}

// Lets records be compared with fields without modelling where lines break or are padded. Blanks
// inside text values go too, so both sides must pass through here.
std::string withoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

void listDirected(InputBytes& in, int count) {
  std::vector<std::string> texts;
  // One slot for each value is enough, as a value adds at most one text; this keeps the views made
  // by textValue valid.
  texts.reserve(static_cast<std::size_t>(count));
  std::vector<Value> values;
  for (int i = 0; i < count; ++i) {
    switch (in.take() % 4) {
      case 0: values.push_back(integerValue(in)); break;
      case 1: values.push_back(realValue(in)); break;
      case 2: values.push_back(textValue(in, texts)); break;
      default: values.push_back(realValue(in)); break;
    }
  }
  captured.clear();
  // Values are made before this call and checked after it, with the traps off, so the harness's
  // own conversions, such as an overflowing strtof, do not trap.
  runUntilEnd([&] {
    WriteStatement statement(6);
    for (const Value& value : values) statement.add(value);
    statement.finish();
  });
  std::string all;
  for (const Captured& record : captured) {
    check(!record.noAdvance, "list-directed record without its line end");
    check(!record.text.empty() && record.text[0] == ' ', "list-directed record without its leading blank");
    check(record.text.size() <= 80, "list-directed record longer than 80 columns");
    // Joining the records shows that no field is lost, repeated or reordered at a line break.
    all += withoutBlanks(record.text);
  }
  std::string fields;
  for (const Value& value : values) {
    checkListField(value);
    fields += withoutBlanks(renderListDirected(value));
  }
  check(all == fields, "list-directed records do not hold the fields in order");
}

// Parses the layout, checks that it survives being written back, predicts the records with the
// model, runs the real statement and compares. The model comes before the values because it
// decides which kind each one must have.
void formatted(std::string_view layoutText, InputBytes& in, int count) {
  static Layout layout;
  static Layout again;
  static std::string literals;
  static std::string literalsAgain;
  const LayoutError error = parseLayout(layoutText, layout, literals);
  // A rejected layout is a normal outcome, provided that the error has a message and a place. The
  // place may equal the text's length, for an error found at its end.
  if (error.position >= 0) {
    check(error.message != nullptr && static_cast<std::size_t>(error.position) <= layoutText.size(),
          "a layout error without its place");
    return;
  }
  // canonical, cost and Model all take count - 1 as the index of the End item, so this has to hold
  // before any of them runs.
  check(layout.count >= 1 && layout.items[layout.count - 1].kind == LayoutItemKind::End, "a layout without its end");
  const std::string written = canonical(layout, literals);
  const LayoutError againError = parseLayout(written, again, literalsAgain);
  check(againError.position < 0, "the layout written back does not parse");
  checkSameLayout(layout, literals, again, literalsAgain);

  const double pass = cost(layout, 0, layout.count - 1);
  const double reversion = cost(layout, layout.reversion, layout.count - 1);
  // The limit covers one full pass and one reversion for each value, and keeps both the model and
  // the real statement from building enormous records.
  if (pass + count * reversion > 2e5) return;  // a layout only a test would write: too long to run

  Model model(layout, literals, count);
  model.run();
  std::vector<std::string> texts;
  texts.reserve(model.takers.size());
  std::vector<Value> values;
  for (const LayoutItem* item : model.takers) {
    switch (item->kind) {
      case LayoutItemKind::Integer: values.push_back(integerValue(in)); break;
      case LayoutItemKind::Text: values.push_back(textValue(in, texts)); break;
      default: values.push_back(realValue(in)); break;
    }
  }
  // Values the layout never takes are dropped: any kind will do.
  while (static_cast<int>(values.size()) < count) values.push_back(Value(std::int32_t{0}));

  // Each record is passed on as soon as it is complete.
  captured.clear();
  runUntilEnd([&] {
    WriteStatement statement(6, layoutText);
    // Constructing the statement already runs the layout up to the first place that needs a value,
    // so leading slashes have passed on their records by now.
    if (!model.waits.empty())
      check(captured.size() == model.waits[0], "records are passed on later or sooner than complete");
    for (std::size_t i = 0; i < values.size(); ++i) {
      statement.add(values[i]);
      // After value i, i + 1 values have been given. Values the layout never takes lie beyond the
      // end of waits and are not checked here.
      if (i + 1 < model.waits.size())
        check(captured.size() == model.waits[i + 1], "records are passed on later or sooner than complete");
    }
    statement.finish();
  });

  // Has to come first: the loop below uses the same index for both lists.
  check(captured.size() == model.records.size(), "the statement wrote another number of records than its layout gives");
  for (std::size_t r = 0; r < captured.size(); ++r) {
    const std::string& text = captured[r].text;
    const ModelRecord& expected = model.records[r];
    check(captured[r].noAdvance == expected.noAdvance, "a record's line end differs from its layout's");
    std::size_t width = 0;
    for (const Segment& segment : expected.segments) {
      width += segment.kind == Segment::Kind::Text ? segment.text.size()
               : segment.kind == Segment::Kind::Blanks
                   ? static_cast<std::size_t>(segment.width)
                   : static_cast<std::size_t>(fieldWidth(segment, values[static_cast<std::size_t>(segment.value)]));
    }
    // With the total width settled, the offsets in the loop below stay inside the text, and a
    // wrong length is reported as such and not as a wrong field.
    check(text.size() == width, "a record's width differs from the width its layout gives");
    std::size_t at = 0;
    for (const Segment& segment : expected.segments) {
      switch (segment.kind) {
        case Segment::Kind::Text:
          check(text.compare(at, segment.text.size(), segment.text) == 0, "a literal differs");
          at += segment.text.size();
          break;
        case Segment::Kind::Blanks:
          // A search that finds nothing returns npos, the largest value, so blanks up to the end
          // of the record pass as well.
          check(text.find_first_not_of(' ', at) >= at + static_cast<std::size_t>(segment.width),
                "skipped columns are not blank");
          at += static_cast<std::size_t>(segment.width);
          break;
        case Segment::Kind::Field: {
          const Value& value = values[static_cast<std::size_t>(segment.value)];
          const std::size_t w = static_cast<std::size_t>(fieldWidth(segment, value));
          checkField(std::string_view(text).substr(at, w), *segment.item, value);
          at += w;
          break;
        }
      }
    }
  }
}

}  // namespace

// Called once by libFuzzer before the first input. The sink stays set for all later runs, so their
// records reach captured.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  startHarness();
  setRecordSink(capture);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputBytes in{data, size};
  std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t lf = all.find('\n');
  // Without a line feed the whole input is the layout, and mode and count are then read as 0: a
  // formatted statement without values.
  const std::string_view layoutText = all.substr(0, lf);
  in.takeText(lf == std::string_view::npos ? size : lf + 1);
  const std::uint8_t mode = in.take();
  // At most 47 values, enough for several reversions or filled lines while a run stays short.
  const int count = in.take() % 48;
  if ((mode & 1) != 0) {
    listDirected(in, count);
  } else {
    formatted(layoutText, in, count);
  }
  return 0;
}
