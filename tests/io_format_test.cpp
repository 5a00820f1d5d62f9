// The record formatter: layouts in edit-descriptor notation, the
// records each statement hands to its unit (text and no-advance flag), the
// value list handed over in steps, and list-directed line filling.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "io/format.h"
#include "io/record_sink.h"

using namespace filterdesign::detail;

namespace {

// Checks the record formatter without files or a console: a replacement sink collects what a
// statement hands to its unit, and the tests compare it with expected records. Statements are fed
// one value at a time or as a whole list, with a layout or list-directed, and both tables run
// through the same helpers. The collected records live in one global vector, which a Capture
// object empties when it is created, so a result needed beyond the next Capture has to be copied
// first.
struct Record {
  int unit;
  std::string text;
  bool noAdvance;
  // Compares all three members, so a record with the right text but the wrong unit or advance flag
  // still fails.
  bool operator==(const Record&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it has
// to stay in the namespace of Record.
void PrintTo(const Record& r, std::ostream* os) {
  *os << "{unit " << r.unit << ", \"" << r.text << "\"" << (r.noAdvance ? ", no advance}" : "}");
}

std::vector<Record> captured;

// The text is copied into a string because the view does not own its characters.
void capture(int unit, std::string_view record, bool noAdvance) {
  captured.push_back({unit, std::string(record), noAdvance});
}

// Installs the capturing sink for a scope and puts the previous one back at its end, also when a
// failed ASSERT returns early. The records are not cleared on destruction.
class Capture {
 public:
  Capture() : previous_(setRecordSink(capture)) { captured.clear(); }
  ~Capture() { setRecordSink(previous_); }

 private:
  RecordSink previous_;
};

// The count must not be negative: the cast would turn it into a huge size and the string
// constructor would throw.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string repeated(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// The expected records of a statement on unit 6: every record advances but,
// when `lastNoAdvance`, the last.
std::vector<Record> expect(const std::vector<std::string>& texts, bool lastNoAdvance = false) {
  std::vector<Record> records;
  for (const auto& text : texts) records.push_back({6, text, false});
  // The empty check matters because back() on an empty vector is undefined.
  if (lastNoAdvance && !records.empty()) records.back().noAdvance = true;
  return records;
}

// The brackets make leading and trailing blanks visible in a failure message; a backslash after
// the bracket marks a record that does not advance.
std::string show(const std::vector<Record>& records) {
  std::string s;
  for (const auto& r : records) s += "[" + r.text + "]" + (r.noAdvance ? "\\" : "") + "\n";
  return s;
}

// One statement with its values handed over one at a time.
std::vector<Record> formatted(std::string_view layout, const std::vector<Value>& values) {
  // Declared before the statement, so the sink is in place when the constructor already sends
  // records, as it does for a leading slash. The inner block destroys the statement before the
  // copy is returned, so a record sent twice, by finish and again by the destructor, would show up
  // in the result.
  Capture capturing;
  {
    WriteStatement statement(6, layout);
    for (const Value& v : values) statement.add(v);
    statement.finish();
  }
  return captured;
}

std::vector<Record> listDirected(const std::vector<Value>& values) {
  Capture capturing;
  {
    // Without a layout argument the statement is list-directed.
    WriteStatement statement(6);
    for (const Value& v : values) statement.add(v);
    statement.finish();
  }
  return captured;
}

// A table row: the values are handed over in order, and the records are what unit 6 must receive.
// The flag applies to the last record; those before it must advance.
struct FormatCase {
  const char* name;
  const char* layout;
  std::vector<Value> values;
  std::vector<std::string> records;
  bool lastNoAdvance = false;
};

// A group of four characters and an integer, as the band table heading uses.
std::vector<Value> bandGroups(int count) {
  static const char* letters[] = {"B", "A", "N", "D"};
  std::vector<Value> values;
  for (int i = 1; i <= count; ++i) {
    // The letters are four separate values because 4A1 takes one value for each A1, so a group
    // uses five values together with its number.
    for (const char* l : letters) values.push_back(l);
    values.push_back(i);
  }
  return values;
}

// Two blanks and a digit are what I3 gives for 1 to 9; from 10 on this text would be a column too
// wide.
std::string band(int i) { return "BAND  " + std::to_string(i); }

// Gives 62 values for the plot line. The star is at index 30, so 30 blanks stand before it and 29
// after it.
std::vector<Value> sixtyPlotCharacters() {
  std::vector<Value> values{1.5f};
  for (int i = 0; i < 60; ++i) values.push_back(i == 30 ? "*" : " ");
  values.push_back(2.25f);
  return values;
}

const std::vector<FormatCase>& formatCases() {
  // When values remain at the end of a layout, it restarts at its last outermost group, repeat
  // count included, or at the beginning if it has no group. With (I1,2(I1,'-'),I1) and 1 to 8, the
  // first record is 12-3-4; the restart at 2(I1,'-') gives 5-6-7, and the next gives 8 and its
  // dash, then stops at the item without a value. In the heading with five groups the slash and
  // 24X lie before the group, so the fifth band starts in column one.
  static const std::vector<FormatCase> cases = {
      // Items
      {"literal", "(' HELLO')", {}, {" HELLO"}},
      {"doubled apostrophe", "(' IT''S ''Q''')", {}, {" IT'S 'Q'"}},
      {"only an apostrophe", "('''')", {}, {"'"}},
      {"slash inside a literal", "(' PASS/STOP')", {}, {" PASS/STOP"}},
      {"empty layout", "()", {}, {""}},
      {"skip then text", "(3X,'A')", {}, {"   A"}},
      {"X alone is one column", "(X,'A')", {}, {" A"}},
      {"skips add up", "(2X,3X,'A',1X,I2)", {7}, {"     A  7"}},
      {"trailing skip dropped", "(' A',5X)", {}, {" A"}},
      {"skip dropped at slash", "(1X,'A',5X/'B')", {}, {" A", "B"}},
      {"skip written before a value", "(I2,3X,I2)", {1, 2}, {" 1    2"}},
      {"slash without commas", "(' A'/' B'//' C')", {}, {" A", " B", "", " C"}},
      {"slash with commas", "(' A',/,' B')", {}, {" A", " B"}},
      {"leading slash", "(/A)", {"X"}, {"", "X"}},
      {"trailing slash", "(20X,'GRID DENSITY = ',I3/)", {16}, {blanks(20) + "GRID DENSITY =  16", ""}},
      {"overflowing integer", "(20X,'FILTER LENGTH = ',I3/)", {1000}, {blanks(20) + "FILTER LENGTH = ***", ""}},
      {"star group", "(/1X,70('*')/)", {}, {"", " " + repeated('*', 70), ""}},
      {"listing banner",
       "(70('*')//15X,'FINITE IMPULSE RESPONSE (FIR)'/13X,'LINEAR PHASE DIGITAL FILTER DESIGN'/17X,"
       "'REMEZ EXCHANGE ALGORITHM'/)",
       {},
       {repeated('*', 70), "", blanks(15) + "FINITE IMPULSE RESPONSE (FIR)",
        blanks(13) + "LINEAR PHASE DIGITAL FILTER DESIGN", blanks(17) + "REMEZ EXCHANGE ALGORITHM", ""}},
      {"lower case and blanks", "( 1x , i3 , f6.2 , e10.3 , a2 )", {5, 1.5f, 2.0, "AB"}, {"   5  1.50  .200E+01AB"}},
      {"impulse response line",
       "(13X,'H(',I2,') = ',E15.8,' = H(',I3,')')",
       {1, 0.5f, 21},
       {blanks(13) + "H( 1) =   .50000000E+00 = H( 21)"}},
      {"negative impulse response",
       "(13X,'H(',I2,') = ',E15.8,' = -H(',I3,')')",
       {12, -0.0125f, 12},
       {blanks(13) + "H(12) =  -.12500000E-01 = -H( 12)"}},
      {"64-bit three-digit exponent",
       "(1X,'DEVIATION = ',E20.8)",
       {1e-150},
       {" DEVIATION = " + blanks(7) + ".10000000-149"}},
      {"subfilter line",
       "('      g[',I3,'][',I3,'] = ',E15.6,';')",
       {0, 12, -0.25},
       {"      g[  0][ 12] =    -.250000E+00;"}},
      {"two reals", "(1X,F20.3,2X,F20.4)", {1000.0f, -0.5f}, {" " + blanks(12) + "1000.000  " + blanks(14) + "-.5000"}},
      {"plot line",
       "(F7.2,1X,60A1,1X,F10.4)",
       sixtyPlotCharacters(),
       {"   1.50 " + blanks(30) + "*" + blanks(29) + " " + "    2.2500"}},
      {"character widths", "(A,'|',A5,'|',A2,'|',A)", {"AB  ", "ABC", "ABC", ""}, {"AB  |  ABC|AB|"}},
      {"A70", "(A70)", {"NAME"}, {blanks(66) + "NAME"}},
      {"INT_MIN", "(I11,I3)", {INT_MIN, INT_MIN}, {"-2147483648***"}},
      // A data item without a value ends the statement there.
      {"no value for the first data item", "(2X,'DESIRED VALUE',2X,5F14.7)", {}, {"  DESIRED VALUE"}},
      {"literal before the next data item written", "(' A=',I3,' B=',I3,' C')", {1}, {" A=  1 B="}},
      {"literal after the last data item written", "(I3,' X',I3,' Y')", {1, 2}, {"  1 X  2 Y"}},
      {"slash after the last value", "(I2/' NEXT'/I2)", {1}, {" 1", " NEXT", ""}},
      // Reversion
      {"reversion to the start", "(' V=',I2)", {1, 2, 3}, {" V= 1", " V= 2", " V= 3"}},
      {"one value per record",
       "(' ',E22.8)",
       {-1.5, 0.0},
       {blanks(9) + "-.15000000E+01", blanks(10) + ".00000000E+00"}},
      {"label repeats on reversion",
       "(2X,'LOWER BAND EDGE',5F14.7)",
       {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.45f, 0.5f},
       {"  LOWER BAND EDGE      .0000000      .1000000      .2000000      .3000000      .4000000",
        "  LOWER BAND EDGE      .4500000      .5000000"}},
      {"extremal frequencies",
       "(/2X,'EXTREMAL FREQUENCIES--MAXIMA OF THE ERROR CURVE'/(2X,5F15.7))",
       {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f},
       {"", "  EXTREMAL FREQUENCIES--MAXIMA OF THE ERROR CURVE",
        "         .0000000       .1250000       .2500000       .3750000       .5000000",
        "         .6250000       .7500000"}},
      {"band table heading with five groups",
       "(/24X,4(4A1,I3,7X))",
       bandGroups(5),
       {"", blanks(24) + band(1) + blanks(7) + band(2) + blanks(7) + band(3) + blanks(7) + band(4), band(5)}},
      {"band table heading with four groups",
       "(/24X,4(4A1,I3,7X))",
       bandGroups(4),
       {"", blanks(24) + band(1) + blanks(7) + band(2) + blanks(7) + band(3) + blanks(7) + band(4)}},
      {"reversion to the last outermost group",
       "(I1,2(I1,'-'),I1)",
       {1, 2, 3, 4, 5, 6, 7, 8},
       {"12-3-4", "5-6-7", "8-"}},
      {"last of two outermost groups", "(2(I1),' ',3(I1))", {1, 2, 3, 4, 5, 6}, {"12 345", "6"}},
      {"nested groups", "(2(' G',2(I1)))", {1, 2, 3, 4, 5}, {" G12 G34", " G5"}},
      {"values passed to a layout without data items", "(' HI')", {1, 2}, {" HI"}},
      // No advance
      {"prompt", "(' ENTER LISTING FILENAME: ',\\)", {}, {" ENTER LISTING FILENAME: "}, true},
      {"A then backslash", "(A,\\)", {"ABC"}, {"ABC"}, true},
      {"A without backslash", "(A)", {"ABC"}, {"ABC"}},
      {"slash A backslash", "(/A,\\)", {"X"}, {"", "X"}, true},
      {"backslash with values left does nothing", "(I2,\\,I2)", {1, 2}, {" 1 2"}},
      {"backslash ends only the last record", "(I2,\\)", {1, 2}, {" 1", " 2"}, true},
      {"value missing before backslash", "(I2,I2,\\)", {1}, {" 1"}},
  };
  return cases;
}

TEST(WriteFormatted, Table) {
  for (const auto& c : formatCases()) {
    const auto got = formatted(c.layout, c.values);
    const auto want = expect(c.records, c.lastNoAdvance);
    // A mismatch is reported with its case name and the loop goes on, so one run shows every
    // failing layout.
    EXPECT_EQ(got, want) << c.name << ": " << c.layout << "\ngot:\n" << show(got) << "want:\n" << show(want);
  }
}

TEST(WriteFormatted, WholeListAtOnce) {
  // The three statements share one capture, so the order of records across different units is
  // checked as well.
  Capture capturing;
  writeFormatted(6, "(2X,'DEVIATION',6X,5F14.7)", {0.5f, -0.25f});
  writeFormatted(consoleUnitNumber, "(' ENTER SAMPLING FREQUENCY (HZ): ',\\)");
  writeFormatted(2, "(A)", {std::string_view("NAME")});
  // The 12 blanks are six from 6X and six that pad .5000000, eight characters, to the width of 14;
  // -.2500000 has nine characters and gets five.
  const std::vector<Record> want = {{6, "  DEVIATION" + blanks(12) + ".5000000" + blanks(5) + "-.2500000", false},
                                    {consoleUnitNumber, " ENTER SAMPLING FREQUENCY (HZ): ", true},
                                    {2, "NAME", false}};
  EXPECT_EQ(captured, want) << show(captured);
}

// Records are passed on as soon as they are complete.
TEST(WriteStatement, RecordsPassedOnAsSoonAsComplete) {
  Capture capturing;
  // The constructor already works through the layout up to the first item that needs a value, here
  // the first F15.7.
  WriteStatement statement(6, "(/2X,'EXTREMAL FREQUENCIES--MAXIMA OF THE ERROR CURVE'/(2X,5F15.7))");
  EXPECT_EQ(captured.size(), 2u);  // the empty record and the heading
  for (int i = 0; i < 5; ++i) statement.add(0.5f);
  EXPECT_EQ(captured.size(), 2u);  // the line of five waits: a sixth value may follow
  // The sixth value finds the five items used up. Going back to the inner group completes the
  // waiting line, and the value opens the next one.
  statement.add(0.25f);
  EXPECT_EQ(captured.size(), 3u);
  std::string line = "  ";
  for (int i = 0; i < 5; ++i) line += "       .5000000";
  EXPECT_EQ(captured.back().text, line);
  // Sends the unfinished line: two blanks from 2X and seven that pad .2500000 to 15 columns.
  statement.finish();
  ASSERT_EQ(captured.size(), 4u);
  EXPECT_EQ(captured.back(), (Record{6, "         .2500000", false}));
}

TEST(WriteStatement, SlashRecordGoesOutBeforeFinish) {
  Capture capturing;
  WriteStatement statement(6, "(20X,'FILTER LENGTH = ',I3/)");
  EXPECT_TRUE(captured.empty());
  // After taking the value the statement runs on through the slash, which completes the record.
  // The empty record behind the slash stays pending until finish.
  statement.add(25);
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_EQ(captured[0].text, blanks(20) + "FILTER LENGTH =  25");
  statement.finish();
  EXPECT_EQ(captured.size(), 2u);
}

// Every second element of an array, handed over in a loop, as the listing's
// response table does; the same records as the whole list at once.
TEST(WriteStatement, StepsGiveTheSameRecordsAsTheWholeList) {
  const double values[] = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2};
  std::vector<Record> stepwise;
  {
    Capture capturing;
    WriteStatement statement(6, "(2X,'UPPER BAND EDGE',5F14.7)");
    // Indices 0, 2, ..., 12 give seven values: five fill the first record and two go to the
    // second.
    for (int i = 0; i < 13; i += 2) statement.add(values[i]);
    statement.finish();
    // Copied here because the next Capture empties the shared vector.
    stepwise = captured;
  }
  std::vector<Record> whole;
  {
    Capture capturing;
    writeFormatted(6, "(2X,'UPPER BAND EDGE',5F14.7)",
                   {values[0], values[2], values[4], values[6], values[8], values[10], values[12]});
    whole = captured;
  }
  EXPECT_EQ(stepwise, whole);
  ASSERT_EQ(stepwise.size(), 2u);
  // The layout has no inner group, so it restarts from the beginning and repeats the label.
  EXPECT_EQ(stepwise[1].text, "  UPPER BAND EDGE     1.0000000     1.2000000");
}

TEST(WriteStatement, DestructorFinishes) {
  // No finish is called and no value is given: leaving the scope must still send the text that
  // stands before I2.
  Capture capturing;
  { WriteStatement statement(6, "(' X',I2)"); }
  EXPECT_EQ(captured, expect({" X"}));
}

TEST(WriteStatement, NestedStatements) {
  Capture capturing;
  std::vector<WriteStatement*> open;
  for (int i = 0; i < 6; ++i) open.push_back(new WriteStatement(i, "(I2)"));  // more than the pool
  // Values are added while all six statements are open, so state shared between them would mix up
  // their records.
  for (int i = 0; i < 6; ++i) open[i]->add(i);
  // A record goes out at its statement's finish, and finishing runs from unit 5 down to 0, so the
  // record of unit i ends up at index 5 - i. The total of six also shows that deleting a finished
  // statement sends nothing more.
  for (int i = 5; i >= 0; --i) {
    open[i]->finish();
    delete open[i];
  }
  ASSERT_EQ(captured.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(captured[5 - i], (Record{i, blanks(1) + std::to_string(i), false}));
}

TEST(RecordSink, ReturnsThePreviousSink) {
  const RecordSink first = setRecordSink(capture);
  // Puts the original sink back and at the same time checks that the one replaced was capture.
  EXPECT_EQ(setRecordSink(first), capture);
}

// List-directed output
struct ListCase {
  const char* name;
  std::vector<Value> values;
  std::vector<std::string> records;
};

// These strings stand at namespace scope because the static case table keeps views into them,
// which must stay valid while the tests run.
const std::string text76 = "/*  In g[i][j], i is subfilter index, j is coefficient index in subfilter */";
// In the long texts the letter changes where a line must break: after its leading blank a line
// takes 79 characters of text, 80 columns in all.
const std::string text100 = repeated('a', 79) + repeated('b', 21);
const std::string text79 = repeated('c', 79);
const std::string text78 = repeated('d', 78);
// Follows four 32-bit reals, which take 4 x 16 = 64 columns with their blanks. One more separator
// leaves 15 columns, hence 15 e's and then five f's on the next line.
const std::string text20 = repeated('e', 15) + repeated('f', 5);
const std::string text200 = repeated('g', 79) + repeated('h', 79) + repeated('i', 42);

// Pads on the left to the list-directed widths: 15 for 32-bit reals, 24 for 64-bit reals and 11
// for integers. The body must not be longer than its width, or the blank count turns negative.
std::string f32(const char* body) { return blanks(15 - static_cast<int>(std::string_view(body).size())) + body; }
std::string f64(const char* body) { return blanks(24 - static_cast<int>(std::string_view(body).size())) + body; }
std::string i32(int v) { return blanks(11 - static_cast<int>(std::to_string(v).size())) + std::to_string(v); }

const std::vector<ListCase>& listCases() {
  // A number that would end in column 80 moves to the next line, although text may fill that
  // column: five 32-bit reals need 5 x 16 = 80 columns, so the fifth is moved. Numbers are moved
  // whole, while text is split. A blank separates a number from whatever follows it, but nothing
  // is put between a text and the item after it.
  static const std::vector<ListCase> cases = {
      {"no value", {}, {" "}},
      {"one blank", {" "}, {"  "}},
      {"76 characters", {std::string_view(text76)}, {" " + text76}},
      {"message", {"ERROR -- FILTER LENGTH MUST BE AT LEAST 3"}, {" ERROR -- FILTER LENGTH MUST BE AT LEAST 3"}},
      {"five 32-bit reals",
       {1.0f, 2.0f, 3.0f, 4.0f, 5.0f},
       {" " + f32("1.000000") + " " + f32("2.000000") + " " + f32("3.000000") + " " + f32("4.000000"),
        " " + f32("5.000000")}},
      {"seven integers",
       {1, 2, 3, 4, 5, 6, 7},
       {" " + i32(1) + " " + i32(2) + " " + i32(3) + " " + i32(4) + " " + i32(5) + " " + i32(6), " " + i32(7)}},
      {"three 64-bit reals",
       {1.0, 2.0, 3.0},
       {" " + f64("1.000000000000000") + " " + f64("2.000000000000000") + " " + f64("3.000000000000000")}},
      {"four 64-bit reals",
       {1.0, 2.0, 3.0, 4.0},
       {" " + f64("1.000000000000000") + " " + f64("2.000000000000000") + " " + f64("3.000000000000000"),
        " " + f64("4.000000000000000")}},
      {"zero and one", {0.0, 1.0}, {" " + f64("0.000000000000000E+000") + " " + f64("1.000000000000000")}},
      {"no separator after text", {"N =", 5, 2.5f}, {" N =" + i32(5) + " " + f32("2.500000")}},
      {"separator before text", {5, "X", "Y"}, {" " + i32(5) + " XY"}},
      {"mixed widths", {1.0f, 1.0, 1}, {" " + f32("1.000000") + " " + f64("1.000000000000000") + " " + i32(1)}},
      {"long text split", {std::string_view(text100)}, {" " + repeated('a', 79), " " + repeated('b', 21)}},
      {"text over three lines",
       {std::string_view(text200)},
       {" " + repeated('g', 79), " " + repeated('h', 79), " " + repeated('i', 42)}},
      {"78 characters fit", {std::string_view(text78), 1}, {" " + text78, " " + i32(1)}},
      {"79 characters fill the line", {std::string_view(text79), 1}, {" " + text79, " " + i32(1)}},
      {"text split after numbers",
       {1.0f, 2.0f, 3.0f, 4.0f, std::string_view(text20)},
       {" " + f32("1.000000") + " " + f32("2.000000") + " " + f32("3.000000") + " " + f32("4.000000") + " " +
            repeated('e', 15),
        " " + repeated('f', 5)}},
      {"number after split text",
       {std::string_view(text100), 2},
       {" " + repeated('a', 79), " " + repeated('b', 21) + i32(2)}},
  };
  return cases;
}

TEST(WriteListDirected, Table) {
  for (const auto& c : listCases()) {
    const auto got = listDirected(c.values);
    const auto want = expect(c.records);
    EXPECT_EQ(got, want) << c.name << "\ngot:\n" << show(got) << "want:\n" << show(want);
  }
}

TEST(WriteListDirected, WholeListAtOnce) {
  Capture capturing;
  writeListDirected(consoleUnitNumber, {"STARTING REMEZ ITERATIONS"});
  // A value of -0.5 is expected in exponent form, unlike the 2.5 in the table.
  writeListDirected(8, {-0.5f});
  const std::vector<Record> want = {{consoleUnitNumber, " STARTING REMEZ ITERATIONS", false},
                                    {8, " " + f32("-5.000000E-01"), false}};
  EXPECT_EQ(captured, want) << show(captured);
}

// A malformed layout or a value of the wrong kind is a mistake in the
// program, not in its input: it stops with a diagnostic.
TEST(WriteFormattedDeathTest, MalformedLayouts) {
  // In this style the death test runs the test binary again instead of continuing from a fork.
  // GoogleTest restores its flags after a test, so the next death test sets it again.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Covers missing or surplus parentheses, empty items, a missing comma, an unknown letter, an
  // open literal, missing widths or digits, a zero repeat count and a count before a literal.
  const char* layouts[] = {"I3",     "(I3",   "(I3,,I3)", "(,I3)",   "(I3,)",  "(I3 I3)", "(Q)",
                           "('ABC)", "(F10)", "(I)",      "(0(I3))", "(3'A')", "(I3))",   "(E10.)"};
  for (const char* layout : layouts) {
    // The second argument is a pattern looked for in the child's standard error, so dying for
    // another reason without this text does not pass.
    EXPECT_DEATH(writeFormatted(6, layout, {1}), "record formatter") << layout;
  }
}

TEST(WriteFormattedDeathTest, ValueOfTheWrongKind) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Capture capturing;
  // Kinds are not converted: a real for I, an integer for F and a number for A each have to stop
  // the program.
  EXPECT_DEATH(writeFormatted(6, "(I3)", {1.0f}), "record formatter");
  EXPECT_DEATH(writeFormatted(6, "(F5.1)", {1}), "record formatter");
  EXPECT_DEATH(writeFormatted(6, "(A)", {1.0}), "record formatter");
}

}  // namespace
