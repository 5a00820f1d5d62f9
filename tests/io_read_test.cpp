// Keyboard reads, run through io_probe with standard input piped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/io_expected.h"
#include "tests/test_support.h"

using namespace filterdesign::detail;

namespace {

// One run of io_probe. The commands run in order in a single process, so a second read starts
// where the first one left the input. This is how a case shows what a finished read throws away.
struct ReadCase {
  // Becomes the last part of the test's name, so it must be unique within its suite and use only
  // letters, digits and underscores.
  const char* name;
  std::string input;
  std::vector<std::string> commands;
  // The probe sets every target to -7 before a read, so -7 here means the read left that target
  // alone. Values of kind f are written with 9 significant digits and those of kind d with 17.
  std::vector<std::string> lines;  // console records written back by the probe
};

class ListDirectedValues : public testing::TestWithParam<ReadCase> {};

// Each case gets its own process and scratch directory, so no input position or open unit carries
// over between cases. Standard error must stay empty, as a value that is right but comes with a
// report is still a failure.
TEST_P(ListDirectedValues, GiveTheseValues) {
  const ReadCase& c = GetParam();
  ScratchDir dir;
  ProgramRun run = runProgram("io_probe", dir.path(), c.input, c.commands);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, consoleLines(c.lines));
}

// Longer than the 800 digits the reader keeps, so digits after these zeros lie past the kept ones.
const std::string longZeros(1000, '0');

// Builds the form in which the probe's reada command writes its target back, so that padding
// blanks at the end can be compared.
std::string bracketed(const std::string& text) {
  std::string shown(1, '[');
  shown.append(text).push_back(']');
  return shown;
}

// Some cases need working out. "4*1 3" read into two integers uses two of the four repeats; the
// other two and the 3 are dropped, and the next read takes 8 from the next line. "25-1" is 25 with
// exponent -1, so 2.5. In LongDigitStrings the first value is 10^-1001 times 10^1001, and the
// second exceeds 1 by only 10^-1001; both give 1. In the midpoint cases the neighbouring doubles
// are 18014398509481984 and 18014398509481988, and the tie goes to the first, which is 2^54.
INSTANTIATE_TEST_SUITE_P(
    Reads, ListDirectedValues,
    testing::Values(
        ReadCase{"ExtraValueIgnoredNextReadNewLine", "5,3,2,16,7\n9\n", {"read:iiii", "read:i"}, {"5 3 2 16", "9"}},
        ReadCase{"ValuesAcrossLines", "5 3\n2 16\n", {"read:iiii"}, {"5 3 2 16"}},
        ReadCase{"EmptyLinesWaitForMore", "\n   \n  7\n", {"read:i"}, {"7"}},
        ReadCase{"LeadingCommaIsNull", ",2.5\n", {"read:ff"}, {"-7 2.5"}},
        ReadCase{"LeadingBlanksThenCommaIsNull", "  ,2.5\n", {"read:ff"}, {"-7 2.5"}},
        ReadCase{"DoubleCommaIsNull", "1,,3\n", {"read:iii"}, {"1 -7 3"}},
        ReadCase{"BlanksAroundCommaOneSeparator", "1 , 2\n", {"read:ii"}, {"1 2"}},
        ReadCase{"TrailingCommaThenNextLine", "1,\n2\n", {"read:ii"}, {"1 2"}},
        ReadCase{"LineEndThenCommaOneSeparator", "1\n,2\n", {"read:ii"}, {"1 2"}},
        ReadCase{"TabSeparates", "1\t2\n", {"read:ii"}, {"1 2"}},
        ReadCase{"SlashKeepsTheRest", "1.5/\n", {"read:ff"}, {"1.5 -7"}},
        ReadCase{"SlashAloneKeepsAll", " / 4\n", {"read:ii"}, {"-7 -7"}},
        ReadCase{"RepeatedValue", "3*0.25\n", {"read:fff"}, {"0.25 0.25 0.25"}},
        ReadCase{"RepeatedNulls", "2* 5\n", {"read:iii"}, {"-7 -7 5"}},
        ReadCase{"RepeatedNullsBeforeSlash", "2*/\n", {"read:iii"}, {"-7 -7 -7"}},
        ReadCase{"RepeatIntoArray", "2*5 9\n", {"read:I"}, {"5 5 9"}},
        ReadCase{"PendingRepeatDropped", "4*1 3\n8\n", {"read:ii", "read:i"}, {"1 1", "8"}},
        ReadCase{"RepeatAcrossKinds", "2*4\n", {"read:if"}, {"4 4"}},
        ReadCase{"ExponentForms", "1.0E3 1D3 1+3 1d+3 10e2\n", {"read:ddddd"}, {"1000 1000 1000 1000 1000"}},
        ReadCase{"NegativeExponentBySign", "25-1 .5 5. +.5e1\n", {"read:Dd"}, {"2.5 0.5 5 5"}},
        ReadCase{"IntegerFormForReal", "-12\n", {"read:d"}, {"-12"}},
        ReadCase{"SixtyFourBitKeepsDigits", "0.1\n0.1\n", {"read:d", "read:f"}, {"0.10000000000000001", "0.100000001"}},
        ReadCase{"NegativeZero", "-0.0\n", {"read:d"}, {"-0"}},
        ReadCase{"UnderflowIsZero", "1e-400 1e-50\n", {"read:df"}, {"0 0"}},
        ReadCase{"LargestIntegers", "2147483647 -2147483647 +0\n", {"read:iii"}, {"2147483647 -2147483647 0"}},
        ReadCase{"BaseForms", "16#FF -2#101 36#z 8#17\n", {"read:iiii"}, {"255 -5 35 15"}},
        ReadCase{"CarriageReturnBeforeLineEndDropped", "1.5\r\n2\r\n", {"read:f", "read:i"}, {"1.5", "2"}},
        ReadCase{"LastLineWithoutLineEnd", "7", {"read:i"}, {"7"}},
        ReadCase{"LongDigitStrings", "0." + longZeros + "1e1001 1" + longZeros + "1e-1001\n", {"read:dd"}, {"1 1"}},
        // 2^54 + 2 is the midpoint between two doubles: a nonzero digit past
        // the 800 kept ones rounds it up, zeros leave the tie to go to even.
        ReadCase{"StickyDigitPastTheKeptDigits",
                 "18014398509481986" + std::string(800, '0') + "1e-801\n",
                 {"read:d"},
                 {"18014398509481988"}},
        ReadCase{"ZerosPastTheKeptDigitsAreNoStickyDigit",
                 "18014398509481986" + longZeros + "e-1000\n",
                 {"read:d"},
                 {"18014398509481984"}},
        ReadCase{"RepeatCountOfOne", "1*5 7\n", {"read:ii"}, {"5 7"}},
        ReadCase{"LongLineOfBlanks", std::string(200000, ' ') + "5 6\n", {"read:ii"}, {"5 6"}}),
    [](const testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

struct ErrorCase {
  const char* name;
  std::string input;
  // The letters after "read:" in the probe's command. They choose the range as well as the type:
  // 1e39 is refused for f but would fit d.
  const char* kinds;
  // The condition expected in the report. The exit code is 1 whichever condition it is.
  int condition;
};

class ReadErrors : public testing::TestWithParam<ErrorCase> {};

// The put command after the read is the check that the error is fatal: had the program gone on,
// AFTER would be in the output, which must be empty.
TEST_P(ReadErrors, EndTheProgramWithTheReport) {
  const ErrorCase& c = GetParam();
  ScratchDir dir;
  ProgramRun run = runProgram("io_probe", dir.path(), c.input, {std::string("read:") + c.kinds, "put:-1: AFTER"});
  EXPECT_EQ(run.err, expectedIoReport(c.condition, "READ", "CON"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
}

// For reals, 6102 is text that never forms a number, while 6103 is a number that goes bad partway:
// "0x1p3" starts with a valid 0. The integer limit applies to the magnitude, so -2147483648 is
// refused even though 32 bits could hold it. A Ctrl-Z last on its line ends the input even when a
// value stands before it, so "5 \x1a" gives 6501 and not 5.
INSTANTIATE_TEST_SUITE_P(
    Reads, ReadErrors,
    testing::Values(
        ErrorCase{"PointInInteger", "1.5\n", "i", 6101}, ErrorCase{"ExponentInInteger", "1E3\n", "i", 6101},
        ErrorCase{"LetterInInteger", "12a\n", "i", 6101}, ErrorCase{"SignAloneInteger", "-\n", "i", 6101},
        ErrorCase{"DigitBeyondBase", "2#102\n", "i", 6101}, ErrorCase{"NoDigitsAfterHash", "16#\n", "i", 6101},
        ErrorCase{"QuotedTextForInteger", "'12'\n", "i", 6101}, ErrorCase{"TwoToThe31", "2147483648\n", "i", 6100},
        ErrorCase{"MinusTwoToThe31", "-2147483648\n", "i", 6100},
        ErrorCase{"ManyDigits", "99999999999999999999999\n", "i", 6100},
        ErrorCase{"BaseFormTooLarge", "16#80000000\n", "i", 6100}, ErrorCase{"SecondHash", "16#F#F\n", "i", 6302},
        ErrorCase{"BaseOne", "1#0\n", "i", 6303}, ErrorCase{"Base37", "37#1\n", "i", 6303},
        ErrorCase{"Letters", "abc\n", "f", 6102}, ErrorCase{"Infinity", "inf\n", "d", 6102},
        ErrorCase{"NotANumber", "nan\n", "d", 6102}, ErrorCase{"PointAlone", ".\n", "d", 6102},
        ErrorCase{"SignAloneReal", "+\n", "d", 6102}, ErrorCase{"ExponentWithoutMantissa", "E5\n", "d", 6102},
        ErrorCase{"QuotedTextForReal", "'1.5'\n", "f", 6102}, ErrorCase{"ComplexPair", "(1,2)\n", "d", 6102},
        ErrorCase{"TrailingLetter", "1.5x\n", "f", 6103}, ErrorCase{"Hexadecimal", "0x1p3\n", "d", 6103},
        ErrorCase{"ExponentWithoutDigits", "1E\n", "d", 6103}, ErrorCase{"SignWithoutDigits", "1+\n", "d", 6103},
        ErrorCase{"SecondPoint", "1.5.2\n", "d", 6103}, ErrorCase{"BaseFormForReal", "16#FF\n", "d", 6103},
        ErrorCase{"BeyondFloat", "1e39\n", "f", 6104}, ErrorCase{"BeyondDouble", "1e400\n", "d", 6104},
        ErrorCase{"BeyondDoubleLongExponent", "1e99999999999999\n", "d", 6104},
        ErrorCase{"RepeatZero", "0*5\n", "i", 6502}, ErrorCase{"RepeatNegative", "-1*5\n", "i", 6502},
        ErrorCase{"SecondRepeat", "2*3*4\n", "ii", 6503}, ErrorCase{"NoInput", "", "i", 6501},
        ErrorCase{"InputEndsInStatement", "5\n", "ii", 6501}, ErrorCase{"CtrlZLine", "\x1a\n", "i", 6501},
        ErrorCase{"CtrlZLastBeforeCrLf", "5 \x1a\r\n", "i", 6501},
        ErrorCase{"CtrlZAfterValues", "5\n\x1a", "ii", 6501}),
    [](const testing::TestParamInfo<ErrorCase>& p) { return std::string(p.param.name); });

// The first two values convert, but the probe writes its values only after the whole read returns,
// so the third one ends the run before that.
TEST(ReadErrors, BadValueAfterGoodOnesStillFatal) {
  ScratchDir dir;
  ProgramRun run = runProgram("io_probe", dir.path(), "1 2 x\n", {"read:iii"});
  EXPECT_EQ(run.err, expectedIoReport(6101, "READ", "CON"));
  EXPECT_EQ(run.exitCode, 1);
}

// Starts the probe by hand because runProgram supplies standard input as text, and this case needs
// a descriptor whose reads fail.
TEST(ReadErrors, SystemReadFailureIsF6500) {
  // A directory as standard input: every read of it fails.
  ScratchDir dir;
  std::string errPath = dir.file("err");
  // The child only rearranges its descriptors and then becomes the probe; the checks run in the
  // parent.
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/", O_RDONLY | O_DIRECTORY);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int out = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::string probe = programPath("io_probe");
    execl(probe.c_str(), probe.c_str(), "read:i", static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit runs no destructors or exit handlers of the test process
    // copied by fork, and 127 differs from the expected 1, so a probe that did not start cannot
    // pass.
    _exit(127);
  }
  int status = 0;
  // The error file is complete only once the child has ended, so the wait must come before it is
  // read.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readFile(errPath), expectedIoReport(6500, "READ", "CON"));
}

struct FormattedCase {
  const char* name;
  std::string input;
  std::vector<std::string> commands;
  std::vector<std::string> lines;
};

class FormattedReads : public testing::TestWithParam<FormattedCase> {};

TEST_P(FormattedReads, FillTheTarget) {
  const FormattedCase& c = GetParam();
  ScratchDir dir;
  ProgramRun run = runProgram("io_probe", dir.path(), c.input, c.commands);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, consoleLines(c.lines));
}

// With a field wider than the target, the rightmost characters count: (A6) into 4 skips two, so
// "abcdefgh" gives "cdef", and "abc", padded to six, gives "c" and three blanks. A narrower field
// fills from the left and pads with blanks.
INSTANTIATE_TEST_SUITE_P(
    Reads, FormattedReads,
    testing::Values(
        FormattedCase{"OneCharacterTakesFirst", "  y\n", {"reada:1"}, {"[ ]"}},
        FormattedCase{"EmptyLineAllBlanks", "\n", {"reada:60"}, {bracketed(std::string(60, ' '))}},
        FormattedCase{"LeadingBlanksKept", "  abc\n", {"reada:7"}, {"[  abc  ]"}},
        FormattedCase{"LongLineCutRestDiscarded", "abcdefgh\nxyz\n", {"reada:3", "reada:3"}, {"[abc]", "[xyz]"}},
        FormattedCase{"WiderFieldSkipsFirst", "abcdefgh\n", {"reada:4:(A6)"}, {"[cdef]"}},
        FormattedCase{"WiderFieldShortLine", "abc\n", {"reada:4:(A6)"}, {"[c   ]"}},
        FormattedCase{"LowerCaseDescriptor", "abcdefgh\n", {"reada:4:(a6)"}, {"[cdef]"}},
        FormattedCase{"NarrowerFieldPads", "abcdef\n", {"reada:5:(A2)"}, {"[ab   ]"}},
        FormattedCase{"SeventyWide", "name.lst\n", {"reada:70:(A70)"}, {bracketed("name.lst" + std::string(62, ' '))}},
        FormattedCase{"CarriageReturnDropped", "ab\r\n", {"reada:3"}, {"[ab ]"}},
        FormattedCase{"InteriorCarriageReturnKept", "a\rb\n", {"reada:3"}, {"[a\rb]"}}),
    [](const testing::TestParamInfo<FormattedCase>& p) { return std::string(p.param.name); });

// An empty line is a valid record of blanks, but no line at all is the end of input.
TEST(FormattedReadErrors, EndOfInputIsF6501) {
  ScratchDir dir;
  ProgramRun run = runProgram("io_probe", dir.path(), "", {"reada:3"});
  EXPECT_EQ(run.err, expectedIoReport(6501, "READ", "CON"));
  EXPECT_EQ(run.exitCode, 1);
}

TEST(RedirectedConsole, ReadLeavesThePromptLineOpen) {
  // A prompt ending in "\" is continued by the next record, whose first
  // character is then text; an empty record there writes nothing.
  ScratchDir dir;
  // Only the first two colons of a put or putn command separate its parts, so the colon in "NAME:
  // " stays in the text.
  ProgramRun run =
      runProgram("io_probe", dir.path(), "5\nabc\n",
                 {"putn:-1: VALUE? ", "read:i", "putn:-1: NAME: ", "reada:3", "putn:-1: LAST", "put:-1:", "put:-1: X"});
  // The blank before 5 is the first character of the probe's record, kept as text because the
  // prompt's line is still open; hence two blanks after "VALUE?". X has lost its blank, which
  // shows that the empty record had already closed the line of LAST.
  EXPECT_EQ(run.out, "VALUE?  5\r\nNAME:  [abc]\r\nLAST\r\nX\r\n");
  EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
