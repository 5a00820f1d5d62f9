// firexport run as a process on small coefficient and list files: golden
// output for every format, the round trip of every real value, fixed point
// with its rounding, saturation and error report, and the refusals of bad
// files and bad arguments, after which nothing is written.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

// Five taps as firdesign writes them: length, then E22.8 records.
const char* const coefficientFile =
    "   5\r\n"
    "          .36228930E-02\r\n"
    "         -.12529800E-01\r\n"
    "          .10000000E+01\r\n"
    "         -.10000000E+01\r\n"
    "          .00000000E+00\r\n";

// Writes `contents` under `name` in the scratch folder and runs firexport there, with the name as
// its first argument and `args` after it. The program works inside the folder, so its messages and
// headers show the bare name and not a path that changes from run to run. An existing file of that
// name is replaced.
ProgramRun exportFile(const ScratchDir& dir, const std::string& name, const std::string& contents,
                      const std::vector<std::string>& args) {
  writeFile(dir.file(name), contents);
  std::vector<std::string> all{name};
  all.insert(all.end(), args.begin(), args.end());
  return runProgram("firexport", dir.path(), "", all);
}

// One export of coefficientFile: the options after the file's name, and the whole of standard
// output, byte for byte. `args` needs at least two items, because the failure messages print
// args[1].
struct GoldenCase {
  std::vector<std::string> args;
  const char* out;
};

// Compares whole outputs, so that a change of a single space in a format shows up here. The same
// five taps go through each format, and the last two of size 1 and -1 reach both ends of the
// fixed-point range.
TEST(FirexportGolden, EveryFormat) {
  // With B bits a tap is multiplied by 2^(B-1). For 16 bits, 0.003622893 x 32768 = 118.7 gives
  // 119, and 1 x 32768 is one too many and becomes 32767. The 32-bit case shows that the tap is
  // first rounded to a 32-bit real: the decimal value times 2^31 is 7780103.476, but the nearest
  // real gives 7780103.5, a half, and so 7780104. INT32_MIN appears by name because C reads
  // -2147483648 as a minus before a literal too large for a 32-bit int.
  const GoldenCase cases[] = {
      {{"--format", "c"},
       "/* 5 taps from taps.cof, written by firexport as 32-bit reals. */\n"
       "#ifndef TAPS_TAPS_H\n#define TAPS_TAPS_H\n\n#define taps_TAP_COUNT 5\n\n"
       "static const float taps[taps_TAP_COUNT] = {\n"
       "    0.003622893f,\n    -0.0125298f,\n    1.0f,\n    -1.0f,\n    0.0f,\n};\n\n#endif /* TAPS_TAPS_H */\n"},
      {{"--format", "c", "--double", "--name", "lowpass"},
       "/* 5 taps from taps.cof, written by firexport as 64-bit reals. */\n"
       "#ifndef LOWPASS_TAPS_H\n#define LOWPASS_TAPS_H\n\n#define lowpass_TAP_COUNT 5\n\n"
       "static const double lowpass[lowpass_TAP_COUNT] = {\n"
       "    0.003622893,\n    -0.0125298,\n    1.0,\n    -1.0,\n    0.0,\n};\n\n#endif /* LOWPASS_TAPS_H */\n"},
      {{"--format=c", "--fixed", "16", "--name=q15"},
       "/* 5 taps from taps.cof, written by firexport in Q1.15:\n"
       "   each value is the tap times 2^15, rounded to nearest and saturated. */\n"
       "#ifndef Q15_TAPS_H\n#define Q15_TAPS_H\n\n#include <stdint.h>\n\n"
       "#define q15_TAP_COUNT 5\n#define q15_FRACTION_BITS 15\n\n"
       "static const int16_t q15[q15_TAP_COUNT] = {\n"
       "    119,\n    -411,\n    32767,\n    -32768,\n    0,\n};\n\n#endif /* Q15_TAPS_H */\n"},
      {{"--format", "c", "--fixed", "32"},
       "/* 5 taps from taps.cof, written by firexport in Q1.31:\n"
       "   each value is the tap times 2^31, rounded to nearest and saturated. */\n"
       "#ifndef TAPS_TAPS_H\n#define TAPS_TAPS_H\n\n#include <stdint.h>\n\n"
       "#define taps_TAP_COUNT 5\n#define taps_FRACTION_BITS 31\n\n"
       "static const int32_t taps[taps_TAP_COUNT] = {\n"
       "    7780104,\n    -26907540,\n    2147483647,\n    INT32_MIN,\n    0,\n};\n\n#endif /* TAPS_TAPS_H */\n"},
      {{"--format", "csv"}, "index,tap\n0,0.003622893\n1,-0.0125298\n2,1\n3,-1\n4,0\n"},
      {{"--format", "json"},
       "{\"taps\": [0.003622893, -0.0125298, 1, -1, 0], \"count\": 5, \"source\": \"taps.cof\"}\n"},
      {{"--format", "json", "--fixed", "8"},
       "{\"taps\": [0, -2, 127, -128, 0], \"count\": 5, \"source\": \"taps.cof\"}\n"},
      {{"--format", "coe", "--fixed", "8"},
       "; 5 taps from taps.cof, written by firexport in Q1.7\nradix=10;\ncoefdata=\n0,\n-2,\n127,\n-128,\n0;\n"},
      {{"--format", "text"}, "0.003622893\n-0.0125298\n1\n-1\n0\n"},
      {{"--format", "text", "--fixed", "17"}, "237\n-821\n65535\n-65536\n0\n"},
  };
  for (const GoldenCase& c : cases) {
    // A new folder for each case, so no output can come from files of the case before.
    ScratchDir dir;
    const ProgramRun run = exportFile(dir, "taps.cof", coefficientFile, c.args);
    // Standard error is only shown and not compared: with --fixed it holds the error report even
    // when all went well.
    EXPECT_EQ(run.exitCode, 0) << c.args[1] << run.err;
    EXPECT_EQ(run.out, c.out) << c.args[1];
  }
}

// The second item of each record of a generator's list file; the 64-bit
// values keep every digit with --double.
TEST(FirexportGolden, ListFileTakesTheSecondItem) {
  ScratchDir dir;
  // The first items are the times -1, 0 and 1. They begin below 0, which is how firexport tells a
  // list file from a response file.
  const char* list =
      "       -1.000000000000000   1.000000000000000E-001\r\n"
      "  0.000000000000000E+000        1.095633859280214\r\n"
      "        1.000000000000000   1.000000000000000E-001\r\n";
  // Without --double the value is shortened to the digits a 32-bit real needs: 1.095633859280214
  // becomes 1.0956339.
  EXPECT_EQ(exportFile(dir, "p.lst", list, {"--format", "text"}).out, "0.1\n1.0956339\n0.1\n");
  EXPECT_EQ(exportFile(dir, "p.lst", list, {"--format", "text", "--double"}).out, "0.1\n1.095633859280214\n0.1\n");
}

// Line ends of CR alone are line ends, as LF and CR LF are.
TEST(FirexportGolden, CrOnlyLineEndsAreLineEnds) {
  ScratchDir dir;
  // All three hold the taps 0.5 and -0.25. The first two are coefficient files with an empty line
  // in the middle, the second also lacking a line end after its last record; the third is a list
  // file.
  for (const char* file : {"   2\r .5E+00\r\r -.25E+00\r", "   2\n .5E+00\n\n -.25E+00", "-1 .5\r1 -.25"}) {
    const ProgramRun run = exportFile(dir, "cr.cof", file, {"--format", "text"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "0.5\n-0.25\n");
  }
  EXPECT_EQ(exportFile(dir, "cr.cof", "   2\r .5E+00\r x\r", {"--format", "text"}).err,
            "firexport: cr.cof:3: text where a number belongs: \"x\"\n");
}

TEST(FirexportGolden, OutputFileHoldsWhatStandardOutputWould) {
  ScratchDir dir;
  // Text is put there first, so the comparison below also fails if anything of the old contents
  // survives.
  writeFile(dir.file("taps.h"), "an older, longer header that the new one replaces entirely\n");
  const ProgramRun toFile = exportFile(dir, "taps.cof", coefficientFile, {"--format", "c", "-o", "taps.h"});
  const ProgramRun toOutput = exportFile(dir, "taps.cof", coefficientFile, {"--format", "c"});
  EXPECT_EQ(toFile.exitCode, 0);
  EXPECT_EQ(toFile.out, "");
  // The run to standard output is the reference, so this test needs no change when the header's
  // layout does.
  EXPECT_EQ(readFile(dir.file("taps.h")), toOutput.out);
}

// The file's name in comments (printable characters only, so it cannot
// break the line) and in JSON (escaped, and valid UTF-8).
TEST(FirexportGolden, SourceNameIsEscaped) {
  // One file name and the two forms in which the outputs may show it. The names hold quotes, a
  // backslash, control characters and bytes that are not UTF-8.
  struct NameCase {
    const char* file;
    const char* comment;  // as the C comment and the coe comment show it
    const char* json;     // the JSON string
  };
  // Comments replace byte by byte: 01, FF, C3 and A9 give four question marks. JSON works by
  // character: 01 is escaped, FF alone is not valid UTF-8 and becomes U+FFFD, while C3 A9 is a
  // valid pair and passes unchanged.
  const NameCase cases[] = {
      {"q\"b\\c.cof", "q\"b\\c.cof", "\"q\\\"b\\\\c.cof\""},
      {"t\x01\xff\xc3\xa9.cof", "t????.cof", "\"t\\u0001\\ufffd\xc3\xa9.cof\""},
      // JSON escapes only what it must: a space and DEL stay as they are.
      {"my taps.cof", "my taps.cof", "\"my taps.cof\""},
      {"d\x7f.cof", "d?.cof", "\"d\x7f.cof\""},
  };
  for (const NameCase& c : cases) {
    ScratchDir dir;
    const std::string header = exportFile(dir, c.file, coefficientFile, {"--format", "c"}).out;
    // Only the first line carries the file's name, so the rest of the header is left to the golden
    // cases.
    EXPECT_EQ(header.substr(0, header.find('\n')),
              std::string("/* 5 taps from ") + c.comment + ", written by firexport as 32-bit reals. */");
    const std::string coe = exportFile(dir, c.file, coefficientFile, {"--format", "coe", "--fixed", "16"}).out;
    EXPECT_EQ(coe.substr(0, coe.find('\n')),
              std::string("; 5 taps from ") + c.comment + ", written by firexport in Q1.15");
    const std::string json = exportFile(dir, c.file, coefficientFile, {"--format", "json"}).out;
    // The 10 is the length of the searched text, quotes, colon and space included. The source is
    // the last member, so what follows it must be exactly the JSON string, the closing brace and
    // the line end.
    EXPECT_EQ(json.substr(json.find("\"source\": ") + 10), std::string(c.json) + "}\n");
  }
}

// Every number a real-valued output holds, in order.
std::vector<std::string> numbersIn(const std::string& text, const std::string& format) {
  std::string body = text;
  // Only the array's body is searched, as the header has numbers of its own, such as the tap count
  // and "32-bit". For JSON the same cut keeps "count" out.
  if (format == "c") body = text.substr(text.find("= {"), text.find("};") - text.find("= {"));
  if (format == "json") body = text.substr(text.find('['), text.find(']') - text.find('['));
  std::vector<std::string> numbers;
  // The match ends before the f of a C literal, so "0.5f" gives "0.5", which from_chars then reads
  // to its end.
  const std::regex number("-?[0-9][0-9.]*(e[-+]?[0-9]+)?");
  const std::regex index("^[0-9]+,", std::regex::multiline);
  // Takes the index column out of CSV: "1,-0.0125298" leaves "-0.0125298". The other formats lose
  // nothing by it, since none of them has a line that begins with digits and a comma.
  body = std::regex_replace(body, index, "");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), number); it != std::sregex_iterator(); ++it) {
    numbers.push_back(it->str());
  }
  return numbers;
}

// Reads the text as a Real in one rounding, with no influence of the locale. The whole text must
// be used up, so "1.5x" fails the test instead of passing as 1.5. A failure here does not stop the
// caller, which goes on with the value returned.
template <typename Real>
Real parsed(const std::string& text) {
  Real value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
  return value;
}

// Comparing bits instead of values tells -0.0 from 0.0, which compare equal as floats.
std::uint32_t bits32(float value) {
  std::uint32_t bits;
  // memcpy is the defined way to get at the bits; reading the float through an integer pointer
  // would break the aliasing rules.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The same for the --double outputs, where the last bit of a 64-bit value counts too.
std::uint64_t bits64(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Reading each written value back, as a 32-bit real directly or through a
// 64-bit one (as a JSON or CSV reader does), gives the tap's bits; with
// --double the 64-bit value's bits. The files: the examples' coefficient and
// list files and a list of extremes (the smallest subnormal, the largest
// 32-bit real, negative zero).
TEST(FirexportRoundTrip, EveryRealValueReadsBackAsTheSameTap) {
  ScratchDir dir;
  // The three generators run first and leave the files named below in the scratch folder. ASSERT
  // ends the test if one of them fails, as there would be nothing to export.
  ASSERT_EQ(runProgram("firdesign", dir.path(), readFile(testDataPath("../examples/lowpass.txt"))).exitCode, 0);
  ASSERT_EQ(runProgram("srrcpulse", dir.path(), readFile(testDataPath("../examples/srrcpulse.txt"))).exitCode, 0);
  ASSERT_EQ(runProgram("rcpulse", dir.path(), readFile(testDataPath("../examples/rcpulse.txt"))).exitCode, 0);
  // 1.17549435E-38 is the smallest normal 32-bit real. -16777217 is -(2^24 + 1), which has no
  // exact 32-bit form: it becomes -16777216 there but must stay -16777217 with --double.
  writeFile(dir.file("extremes.lst"),
            "-5 1.4E-45\r\n-3 3.4028235E+38\r\n-1 -0.0\r\n1 1.17549435E-38\r\n3 0.1\r\n5 -16777217\r\n");

  for (const char* file : {"lowpass.cof", "srrc.lst", "rc.lst", "extremes.lst"}) {
    // The file is read completely before exportFile opens it for writing, so it is rewritten with
    // its own bytes. The text output with --double serves as the reference for the other formats.
    const std::string text = exportFile(dir, file, readFile(dir.file(file)), {"--format", "text", "--double"}).out;
    const std::vector<std::string> exact = numbersIn(text, "text");
    // With no numbers the loops below would check nothing and still pass.
    ASSERT_FALSE(exact.empty()) << file;
    for (const char* format : {"c", "csv", "json", "text"}) {
      for (const bool asDouble : {false, true}) {
        std::vector<std::string> args{"--format", format};
        if (asDouble) args.push_back("--double");
        const ProgramRun run = exportFile(dir, file, readFile(dir.file(file)), args);
        ASSERT_EQ(run.exitCode, 0) << file << " " << format << run.err;
        const std::vector<std::string> written = numbersIn(run.out, format);
        // Must stop the test on a difference, because the loop uses one index for both lists.
        ASSERT_EQ(written.size(), exact.size()) << file << " " << format;
        for (std::size_t i = 0; i < exact.size(); ++i) {
          // The file's text correctly rounded: the reference value.
          const double value64 = parsed<double>(exact[i]);
          if (asDouble) {
            EXPECT_EQ(bits64(parsed<double>(written[i])), bits64(value64)) << file << " " << format << " " << i;
          } else {
            // The expected 32-bit tap is the 64-bit reference rounded once more, not the file's
            // text read directly as a float.
            const float tap = static_cast<float>(value64);
            EXPECT_EQ(bits32(parsed<float>(written[i])), bits32(tap)) << file << " " << format << " " << i;
            // The detour of a reader that knows only 64-bit numbers: the shortened decimal goes to
            // double first and is then rounded to float, which must not land on a neighbour of the
            // tap.
            EXPECT_EQ(bits32(static_cast<float>(parsed<double>(written[i]))), bits32(tap))
                << file << " " << format << " " << i;
          }
        }
      }
    }
  }
}

// One tap exported alone as text, so that the output is a single integer.
struct FixedCase {
  const char* tap;  // as the coefficient file holds it
  int bits;
  const char* value;  // the integer written
};

// Rounding to nearest with halves away from zero, and saturation at both
// ends of the range.
TEST(FirexportFixedPoint, RoundsToNearestAndSaturates) {
  // The step is 2^-(bits-1), so at 16 bits 2^-16 is 0.5 steps and goes away from zero to 1. At 2
  // bits 0.75 is 1.5 steps: it rounds to 2 and is held at 1, the largest value, while -0.75 rounds
  // to -2, which still fits. The decimals have only eight digits but hit these points exactly once
  // they are rounded to 32-bit reals: .99996948 becomes 32767/32768.
  const FixedCase cases[] = {
      {".15258789E-04", 16, "1"},                                    // 2^-16: exactly half a step
      {"-.15258789E-04", 16, "-1"},     {".45776367E-04", 16, "2"},  // 1.5 steps
      {".15258788E-04", 16, "0"},                                    // just below half a step
      {".99996948E+00", 16, "32767"},                                // the largest value, exactly
      {".10000000E+01", 16, "32767"},                                // saturated
      {"-.10000000E+01", 16, "-32768"},                              // the smallest value, exactly
      {"-.10000153E+01", 16, "-32768"},                              // saturated
      {".20000000E+00", 2, "0"},                                     // Q1.1: -1, -0.5, 0 and 0.5 only
      {".25000000E+00", 2, "1"},                                     // half a step
      {".75000000E+00", 2, "1"},        {"-.75000000E+00", 2, "-2"}, {".30000000E+01", 32, "2147483647"},
  };
  for (const FixedCase& c : cases) {
    ScratchDir dir;
    // The leading 1 is the tap count that a coefficient file must begin with.
    const ProgramRun run = exportFile(dir, "one.cof", std::string("   1\r\n   ") + c.tap + "\r\n",
                                      {"--format", "text", "--fixed", std::to_string(c.bits)});
    EXPECT_EQ(run.exitCode, 0) << c.tap;
    EXPECT_EQ(run.out, std::string(c.value) + "\n") << c.tap << " in " << c.bits << " bits";
  }
}

// Standard error carries two messages: one on the errors for each fixed-point export, and a
// warning only if a tap was out of range.
TEST(FirexportFixedPoint, ReportsTheErrorsAndWarnsOfSaturation) {
  ScratchDir dir;
  // 0.25 and -1 are exact in Q1.7; 1 saturates to 127/128 (error 1/128) and
  // 0.00390625 = 1/256 rounds to 1/128 (error 1/256).
  const ProgramRun run =
      exportFile(dir, "four.cof", "   4\r\n .25000000E+00\r\n .10000000E+01\r\n -.10000000E+01\r\n .39062500E-02\r\n",
                 {"--format", "coe", "--fixed", "8"});
  // Saturation is a warning and no refusal, so the exit code stays 0.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "; 4 taps from four.cof, written by firexport in Q1.7\nradix=10;\ncoefdata=\n32,\n127,\n-128,\n1;\n");
  // The largest error is 1/128 = 0.0078125, and the sum is 1/128 + 1/256 = 0.01171875, each shown
  // with three decimals. The sum limits the change of the response because at any frequency a tap
  // is multiplied by a factor of magnitude 1.
  EXPECT_EQ(run.err,
            "firexport: Q1.7 (8 bits): largest tap error 7.812e-03; no frequency's response moves by more than "
            "1.172e-02, the sum of the tap errors\n"
            "firexport: warning: 1 tap saturated; the first is tap 1 (counted from 0): 1 became 127\n");

  // The first saturated tap is named, whichever end it saturated at.
  const ProgramRun two =
      exportFile(dir, "three.cof", "   3\r\n 1.5\r\n 0.25\r\n -2.0\r\n", {"--format", "text", "--fixed", "16"});
  EXPECT_EQ(two.out, "32767\n8192\n-32768\n");
  // The text up to the first line end is the error report, which is skipped here to compare the
  // warning alone.
  EXPECT_EQ(two.err.substr(two.err.find('\n') + 1),
            "firexport: warning: 2 taps saturated; the first is tap 0 (counted from 0): 1.5 became 32767\n");
  const ProgramRun low =
      exportFile(dir, "low.cof", "   3\r\n 0.25\r\n -2.0\r\n 1.5\r\n", {"--format", "text", "--fixed", "16"});
  // Here the low end comes first in the file, so tap 1 is named although tap 2 saturates as well.
  EXPECT_EQ(low.err.substr(low.err.find('\n') + 1),
            "firexport: warning: 2 taps saturated; the first is tap 1 (counted from 0): -2 became -32768\n");

  const ProgramRun exact = exportFile(dir, "half.cof", "   2\r\n .50000000E+00\r\n -.25000000E+00\r\n",
                                      {"--format", "text", "--fixed", "8"});
  // The whole of standard error is compared, which also shows that no warning follows when no tap
  // saturates.
  EXPECT_EQ(exact.err,
            "firexport: Q1.7 (8 bits): largest tap error 0.000e+00; no frequency's response moves by more than "
            "0.000e+00, the sum of the tap errors\n");
}

// One input that firexport must turn down, with its message as it stands after "firexport: " and
// without the line end.
struct RefusalCase {
  const char* contents;           // of the file named in.cof
  std::vector<std::string> args;  // after the file's name
  const char* message;            // the one line on standard error
};

// A bad file or a bad argument: one line on standard error, exit code 2,
// nothing on standard output and no output file (an existing one is kept).
TEST(FirexportRefusals, BadFilesAndArguments) {
  const std::vector<std::string> text = {"--format", "text"};
  const RefusalCase cases[] = {
      {"", text, "in.cof: no taps: the file is empty"},
      {"\r\n  \r\n", text, "in.cof: no taps: the file is empty"},
      {"  abc\r\n", text, "in.cof:1: no length: the first record of a coefficient file is the tap count, not \"abc\""},
      {"  .5E+00\r\n", text,
       "in.cof:1: no length: the first record of a coefficient file is the tap count, not \".5E+00\""},
      {"   0\r\n", text, "in.cof:1: the length \"0\" is no tap count"},
      {"   3\r\n .1E+00\r\n .2E+00\r\n", text, "in.cof: the length says 3 taps but the file holds 2"},
      {"   1\r\n .1E+00\r\n .2E+00\r\n", text, "in.cof: the length says 1 taps but the file holds 2"},
      {"   2\r\n .1E+00\r\n **************\r\n", text, "in.cof:3: text where a number belongs: \"**************\""},
      {"   2\r\n .1E+00\r\n nan\r\n", text, "in.cof:3: text where a number belongs: \"nan\""},
      {"   2\r\n .1E+00\r\n .1E+00 .2E+00\r\n", text, "in.cof:3: a coefficient record holds one tap, not 2 fields"},
      {"   1\r\n .1E+40\r\n", text, "in.cof:2: tap \".1E+40\" is beyond the range of a 32-bit real"},
      {"   1\r\n 1e400\r\n", text, "in.cof:2: \"1e400\" is out of range: beyond the largest 64-bit real"},
      {"   1\r\n 1e-46\r\n", text, "in.cof:2: tap \"1e-46\" underflows to 0: below the smallest 32-bit real"},
      {"   1\r\n -1e-400\r\n", text, "in.cof:2: \"-1e-400\" underflows to 0: below the smallest 64-bit real"},
      {"  -1e400 1\r\n", text, "in.cof:1: \"-1e400\" is out of range: beyond the largest 64-bit real"},
      {"   3\r\n .1\r\n .2\r\n .3\r\n .4\r\n .5\r\n", text, "in.cof: the length says 3 taps but the file holds 5"},
      {"   1\r\n .1\r\n .2\r\n x\r\n", text, "in.cof:4: text where a number belongs: \"x\""},
      // A response file has two columns too; its frequencies begin at 0.
      {"                 .000                -.3259\r\n               12.500                -.3237\r\n", text,
       "in.cof: a response file (frequency and response), not taps: the times of a list file begin below 0, its "
       "frequencies at \".000\""},
      {"    0.000000E+00   0.000000000000000E+000\r\n       38.400000   2.565392498663499E-004\r\n", text,
       "in.cof: a response file (frequency and response), not taps: the times of a list file begin below 0, its "
       "frequencies at \"0.000000E+00\""},
      {"  0 1\r\n 1 2 3\r\n", text, "in.cof:2: a list record holds t and g(t), not 3 fields"},
      {"  0 1\r\n x 2\r\n", text, "in.cof:2: text where a number belongs: \"x\""},
      {"  -1 1\r\n 1 2,\r\n", text, "in.cof:2: text where a number belongs: \"2,\""},
      {" 1 2 3\r\n", text,
       "in.cof:1: neither a coefficient file (the length alone) nor a list file (t and g(t)): 3 fields"},
      {coefficientFile, {}, "no --format given: choose c, csv, json, coe or text"},
      {coefficientFile, {"--format", "xml"}, "unknown format \"xml\": choose c, csv, json, coe or text"},
      {coefficientFile, {"--format"}, "--format needs c, csv, json, coe or text"},
      {coefficientFile, {"--format", "coe"}, "coe holds integers: give --fixed BITS"},
      {coefficientFile, {"--format", "c", "--fixed", "1"}, "--fixed needs a number of bits from 2 to 32"},
      {coefficientFile, {"--format", "c", "--fixed", "33"}, "--fixed needs a number of bits from 2 to 32"},
      {coefficientFile, {"--format", "c", "--fixed", "16x"}, "--fixed needs a number of bits from 2 to 32"},
      {coefficientFile, {"--format", "c", "--fixed", "16", "--double"}, "--fixed and --double exclude each other"},
      {coefficientFile, {"--format", "c", "--name", "2taps"}, "bad --name: the name must begin with a letter"},
      {coefficientFile, {"--format", "c", "--name", "_taps"}, "bad --name: the name must begin with a letter"},
      {coefficientFile,
       {"--format", "c", "--name", "a-b"},
       "bad --name: the name may hold only letters, digits and underscores"},
      {coefficientFile,
       {"--format", "c", "--name", "a__b"},
       "bad --name: the name may not hold two underscores in a row or end with one"},
      {coefficientFile,
       {"--format", "c", "--name", "taps_"},
       "bad --name: the name may not hold two underscores in a row or end with one"},
      {coefficientFile, {"--format", "c", "--name", "static"}, "bad --name: the name is a keyword of C or C++"},
      {coefficientFile, {"--format", "c", "--name", "class"}, "bad --name: the name is a keyword of C or C++"},
      {coefficientFile,
       {"--format", "c", "--name", "a;int"},
       "bad --name: the name may hold only letters, digits and underscores"},
      {coefficientFile,
       {"--format", "c", "--name", std::string(49, 'n')},
       "bad --name: the name is longer than 48 characters"},
      {coefficientFile, {"--format", "c", "--name", ""}, "bad --name: the name is empty"},
      {coefficientFile, {"--format", "c", "--max-input", "0"}, "--max-input needs a size in MiB from 1 to 4096"},
      {coefficientFile, {"--format", "c", "second.cof"}, "one FILE only (a second: second.cof)"},
      {coefficientFile, {"--format", "c", "--bogus"}, "unknown option --bogus (see firexport --help)"},
      {coefficientFile, {"--format", "c", "--help"}, "--help stands alone, without other arguments"},
  };
  for (const RefusalCase& c : cases) {
    ScratchDir dir;
    writeFile(dir.file("out.h"), "kept");
    // These go before the case's own arguments, so that a "--format" without a value remains the
    // last argument and really lacks one.
    std::vector<std::string> args{"-o", "out.h"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = exportFile(dir, "in.cof", c.contents, args);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    // An exact comparison, so a second line on standard error would fail too.
    EXPECT_EQ(run.err, std::string("firexport: ") + c.message + "\n");
    EXPECT_EQ(run.out, "") << c.message;
    // The old contents must survive, which they would not if the output file were opened before
    // the input and the arguments had been checked.
    EXPECT_EQ(readFile(dir.file("out.h")), "kept") << c.message;
  }
}

// Names the header would clash with: what <stdint.h> (which it includes)
// and <stddef.h> define, what C reserves for them, and errno. Names that
// only resemble them are taken.
TEST(FirexportRefusals, NamesOfTheCLibrary) {
  // Some are refused for their pattern and not because a header must define them: int24_t has the
  // form of a <stdint.h> type, though C requires no such width.
  const char* const refused[] = {
      "int16_t",  "uint8_t",     "int_least32_t", "uint_fast64_t", "intptr_t",       "uintmax_t",    "int24_t",
      "INT8_MAX", "UINT16_MAX",  "INT32_MIN",     "INT64_C",       "UINT8_C",        "INTMAX_WIDTH", "INT_FAST8_MIN",
      "SIZE_MAX", "PTRDIFF_MIN", "WCHAR_MAX",     "WINT_MIN",      "SIG_ATOMIC_MAX", "NULL",         "offsetof",
      "size_t",   "ptrdiff_t",   "max_align_t",   "nullptr_t",     "wint_t",         "unreachable",  "errno",
  };
  for (const char* name : refused) {
    ScratchDir dir;
    // --fixed matters here: it is what makes the header include <stdint.h>, as the golden outputs
    // show.
    const ProgramRun run =
        exportFile(dir, "in.cof", coefficientFile, {"--format", "c", "--fixed", "16", "--name", name});
    EXPECT_EQ(run.exitCode, 2) << name;
    // rfind with position 0 looks only at the start, so this asks for a prefix. The reason that
    // follows may differ from name to name.
    EXPECT_EQ(run.err.rfind("firexport: bad --name: the name is ", 0), 0u) << name << ": " << run.err;
    EXPECT_EQ(run.out, "") << name;
  }
  // Each misses a reserved name narrowly: int16 lacks the _t, interp_t2 does not end in it, and
  // Errno differs from errno in its capital letter.
  for (const char* name : {"int16", "uint8_taps", "INT8", "interp_t2", "size", "nulls", "Errno", "sizes_t"}) {
    ScratchDir dir;
    const ProgramRun run =
        exportFile(dir, "in.cof", coefficientFile, {"--format", "c", "--fixed", "16", "--name", name});
    EXPECT_EQ(run.exitCode, 0) << name << run.err;
  }
}

// Calls runProgram directly, since exportFile would create the file and always put its name first.
// These cases need a file that does not exist, no name at all, or a name in another place.
TEST(FirexportRefusals, MissingFileAndNoFile) {
  ScratchDir dir;
  const ProgramRun missing = runProgram("firexport", dir.path(), "", {"absent.cof", "--format", "c"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err, "firexport: cannot read absent.cof: No such file or directory\n");
  const ProgramRun none = runProgram("firexport", dir.path(), "", {"--format", "c"});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.err, "firexport: no FILE given (see firexport --help)\n");
  // After "--" a name that begins with a dash is a file.
  writeFile(dir.file("--double"), coefficientFile);
  // The same text before "--" would be the option. Taken as one here, it would leave the run
  // without a FILE and so with exit code 2.
  const ProgramRun dashed = runProgram("firexport", dir.path(), "", {"--format", "text", "--", "--double"});
  EXPECT_EQ(dashed.exitCode, 0) << dashed.err;
  EXPECT_EQ(dashed.out, "0.003622893\n-0.0125298\n1\n-1\n0\n");
  // A "--" at the end ends the options and names no file.
  writeFile(dir.file("in.cof"), coefficientFile);
  const ProgramRun ended = runProgram("firexport", dir.path(), "", {"in.cof", "--format", "text", "--"});
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  EXPECT_EQ(ended.out, "0.003622893\n-0.0125298\n1\n-1\n0\n");
  // This run names no file although in.cof lies in the folder, so "--" alone must bring the same
  // message as no name at all.
  const ProgramRun noFile = runProgram("firexport", dir.path(), "", {"--format", "text", "--"});
  EXPECT_EQ(noFile.err, "firexport: no FILE given (see firexport --help)\n");
}

}  // namespace
