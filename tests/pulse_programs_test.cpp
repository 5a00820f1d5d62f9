// The two generators run as processes: piped answers, a scratch folder, the
// terminal transcript and the three files compared byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

struct Generator {
  const char* program;
  const char* golden;  // prefix of its golden files
};

const Generator generators[] = {{"srrcpulse", "srrc"}, {"rcpulse", "rc"}};

// The first record of every response file: 0 Hz at 0 dB, the level printed
// at the program's width (64-bit in srrcpulse, 32-bit in rcpulse).
std::string zeroRecord(const Generator& generator) {
  return std::string(generator.golden) == "srrc" ? "    0.000000E+00   0.000000000000000E+000"
                                                 : "    0.000000E+00    0.000000E+00";
}

// The answers of a run writing out.lst, out.sub and out.rsp.
std::string runAnswers(const std::string& fs, const std::string& m, const std::string& l, const std::string& alpha) {
  return lines({"out.lst", "out.sub", "out.rsp", fs, m, l, alpha});
}

std::string golden(const std::string& name) { return crlf(readFile(testDataPath("pulse_golden/" + name))); }

ProgramRun runIn(const Generator& generator, const ScratchDir& dir, const std::string& input) {
  return runProgram(generator.program, dir.path(), input);
}

void expectNormalEnd(const ProgramRun& run) {
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
}

// The whole dialogue with every refusal once: FS zero and negative, then
// M zero, L negative, ALPHA above 1 and below 0, an M*L that wraps to 0 in
// 32 bits, M*L = 513 (M 513 with L 1 gets the span's message), and M 513 and
// 2000000000 with L 0, each followed by the M question again.
TEST(PulseDialogue, TranscriptWithEveryRefusal) {
  for (const Generator& generator : generators) {
    SCOPED_TRACE(generator.program);
    ScratchDir dir;
    const ProgramRun run = runIn(
        generator, dir,
        lines({"out.lst", "out.sub", "out.rsp", "0",   "-2400", "2400",       "0",    "2",     "0.5",   "4",   "-1",
               "0.5",     "4",       "2",       "1.5", "4",     "2",          "-0.1", "65536", "65536", "0.5", "513",
               "1",       "0.5",     "513",     "0",   "0.5",   "2000000000", "0",    "0.5",   "4",     "2",   "0.5"}));
    expectNormalEnd(run);
    EXPECT_EQ(run.out, golden(std::string(generator.golden) + "_transcript.txt"));
    EXPECT_EQ(readFile(dir.file("out.lst")), golden(std::string(generator.golden) + "_small.lst"));
  }
}

// FS 2400, M 4, L 2, ALPHA 0.5: 17 taps, four subfilters of four, and the
// response from 0 Hz to half of 9600 Hz.
TEST(PulseFiles, SmallCaseMatchesGolden) {
  for (const Generator& generator : generators) {
    SCOPED_TRACE(generator.program);
    ScratchDir dir;
    expectNormalEnd(runIn(generator, dir, runAnswers("2400", "4", "2", "0.5")));
    for (const char* ext : {"lst", "sub", "rsp"}) {
      EXPECT_EQ(readFile(dir.file(std::string("out.") + ext)), golden(std::string(generator.golden) + "_small." + ext))
          << ext;
    }
  }
}

struct PointCountCase {
  const char* fs;
  const char* m;
  const char* l;
  int srrcPoints;
  int rcPoints;
  const char* alpha = "0.35";
};

// The number of response points hinges on the 32-bit step and, in rcpulse,
// on the 1 Hz added to the top frequency.
TEST(PulseFiles, ResponsePointCounts) {
  const PointCountCase cases[] = {
      {"2400", "4", "2", 85, 86},
      {"1000", "4", "3", 126, 126},
      {"1", "4", "4", 166, 248},
      {"2400", "4", "2", 85, 86, "1"},  // ALPHA 1 is accepted
  };
  for (const PointCountCase& c : cases) {
    for (const Generator& generator : generators) {
      SCOPED_TRACE(std::string(generator.program) + " FS " + c.fs + " M " + c.m + " L " + c.l + " ALPHA " + c.alpha);
      ScratchDir dir;
      expectNormalEnd(runIn(generator, dir, runAnswers(c.fs, c.m, c.l, c.alpha)));
      const auto points = fileRecords(dir.file("out.rsp"));
      ASSERT_EQ(static_cast<int>(points.size()), &generator == &generators[0] ? c.srrcPoints : c.rcPoints);
      EXPECT_EQ(points.front(), zeroRecord(generator));
    }
  }
}

// With FS 1000, M 4, L 3 the step is exactly 16 Hz, so the frequencies are
// exact all the way to 2000 Hz.
TEST(PulseFiles, ExactStepReachesHalfTheSampleRate) {
  for (const Generator& generator : generators) {
    SCOPED_TRACE(generator.program);
    ScratchDir dir;
    expectNormalEnd(runIn(generator, dir, runAnswers("1000", "4", "3", "0.35")));
    const auto points = fileRecords(dir.file("out.rsp"));
    ASSERT_EQ(points.size(), 126U);
    EXPECT_EQ(points[1].substr(0, 16), "       16.000000");
    EXPECT_EQ(points.back().substr(0, 16), "     2000.000000");
  }
}

// M*L = 513 is refused and the M question follows; 512 is the largest span:
// 1025 taps, 512 subfilters of two.
TEST(PulseFiles, LargestSpan) {
  for (const Generator& generator : generators) {
    SCOPED_TRACE(generator.program);
    ScratchDir dir;
    const ProgramRun run =
        runIn(generator, dir, lines({"out.lst", "out.sub", "out.rsp", "2400", "513", "1", "0.25", "512", "1", "0.25"}));
    expectNormalEnd(run);
    EXPECT_NE(run.out.find("  M*L MUST BE LESS THAN OR EQUAL TO 512.\r\nENTER NUMBER OF SAMPLES/BAUD, M"),
              std::string::npos);
    EXPECT_EQ(fileRecords(dir.file("out.lst")).size(), 1025U);
    const auto subfilters = fileRecords(dir.file("out.sub"));
    ASSERT_EQ(subfilters.size(), 1U + 512U * 3U);
    EXPECT_EQ(subfilters.back().substr(0, 20), "      g[511][  1] = ");
    // 5 * 1025 + 1 points at most; the 32-bit step leaves srrcpulse one short.
    EXPECT_EQ(fileRecords(dir.file("out.rsp")).size(), &generator == &generators[0] ? 5125U : 5126U);
  }
}

// L = 0: the one tap at t = 0, M subfilters with no coefficient, and a flat
// response.
TEST(PulseFiles, ZeroTruncationLimitLeavesOneTap) {
  for (const Generator& generator : generators) {
    SCOPED_TRACE(generator.program);
    ScratchDir dir;
    expectNormalEnd(runIn(generator, dir, runAnswers("2400", "3", "0", "0.5")));
    EXPECT_EQ(readFile(dir.file("out.lst")), golden(std::string(generator.golden) + "_one_tap.lst"));
    EXPECT_EQ(readFile(dir.file("out.sub")),
              crlf(" /*  In g[i][j], i is subfilter index, j is coefficient index in subfilter */\n  \n  \n  \n"));
    const auto points = fileRecords(dir.file("out.rsp"));
    ASSERT_EQ(points.size(), 6U);
    for (const auto& point : points) EXPECT_EQ(point.substr(16), zeroRecord(generator).substr(16));
  }
}

// Each tap is the pulse times (window times sqrt(T)), grouped so, in 64
// bits: FS 2400, M 14, L 12 and ALPHA 0 is a case whose 28th tap shows the
// grouping in its last digits.
TEST(PulseFiles, TapProductGrouping) {
  ScratchDir dir;
  expectNormalEnd(runIn(generators[0], dir, runAnswers("2400", "14", "12", "0")));
  const auto taps = fileRecords(dir.file("out.lst"));
  ASSERT_EQ(taps.size(), 337U);
  EXPECT_EQ(taps[27], "      -10.071428571428570   9.786248070401732E-004");
}

// M = 1, L = 1: one subfilter holding the taps at t = -T and t = 0; the tap
// at t = +T is in none.
TEST(PulseFiles, OneSamplePerBaud) {
  for (const Generator& generator : generators) {
    SCOPED_TRACE(generator.program);
    ScratchDir dir;
    expectNormalEnd(runIn(generator, dir, runAnswers("2400", "1", "1", "0.5")));
    EXPECT_EQ(readFile(dir.file("out.sub")), golden(std::string(generator.golden) + "_one_sample.sub"));
    EXPECT_EQ(fileRecords(dir.file("out.lst")).size(), 3U);
  }
}

// Existing files are overwritten, and a longer old file is cut to the new
// contents.
TEST(PulseFiles, ExistingFilesAreOverwrittenAndCut) {
  for (const Generator& generator : generators) {
    SCOPED_TRACE(generator.program);
    ScratchDir dir;
    const std::string old(200000, 'x');
    for (const char* name : {"out.lst", "out.sub", "out.rsp"}) writeFile(dir.file(name), old);
    expectNormalEnd(runIn(generator, dir, runAnswers("2400", "4", "2", "0.5")));
    for (const char* ext : {"lst", "sub", "rsp"}) {
      EXPECT_EQ(readFile(dir.file(std::string("out.") + ext)), golden(std::string(generator.golden) + "_small." + ext))
          << ext;
    }
  }
}

// Blank answers take the command-line arguments one per open, blank ones
// included: the blank second argument is used up by unit 8, whose name is
// then asked for at the prompt, and the third goes to unit 11.
TEST(PulseDialogue, BlankArgumentIsUsedUpAndPromptedFor) {
  for (const Generator& generator : generators) {
    SCOPED_TRACE(generator.program);
    ScratchDir dir;
    const ProgramRun run = runProgram(generator.program, dir.path(), lines({"", "", "q2", "", "2400", "4", "2", "0.5"}),
                                      {"  q1  ", "", "q3"});
    expectNormalEnd(run);
    const std::string prompted =
        "ENTER NAME FOR  [t, g(t)] LIST FILE:  ENTER FILENAME FOR g(t) SORTED AS SUBFILTERS: \r\n"
        "File name missing or blank - please enter file name\r\nUNIT 8?  ENTER FILENAME FOR ";
    EXPECT_EQ(run.out.rfind(prompted, 0), 0U) << run.out;
    EXPECT_EQ(run.out.find("File name missing", prompted.size()), std::string::npos);
    const std::string prefix = std::string(generator.golden) + "_small.";
    EXPECT_EQ(readFile(dir.file("q1")), golden(prefix + "lst"));
    EXPECT_EQ(readFile(dir.file("q2")), golden(prefix + "sub"));
    EXPECT_EQ(readFile(dir.file("q3")), golden(prefix + "rsp"));
  }
}

// Under a 4 KB limit on file sizes the response file (over 4 KB for 25
// taps) fails at the write that would pass it: a WRITE report naming the
// file, not an end by signal. The other two files are closed complete and
// the response file keeps the 4096 bytes written before.
TEST(PulseFiles, FileSizeLimitIsAWriteFailure) {
  for (const Generator& generator : generators) {
    SCOPED_TRACE(generator.program);
    ScratchDir full, limited;
    const std::string input = runAnswers("2400", "4", "3", "0.35");
    const ProgramRun reference = runIn(generator, full, input);
    expectNormalEnd(reference);
    const ProgramRun run = runProgram(generator.program, limited.path(), input, {}, 4096);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "\r\nrun-time error F6421: WRITE(out.rsp)\r\n- write failed (device error)\r\n");
    EXPECT_EQ(run.out, reference.out);
    for (const char* name : {"out.lst", "out.sub"}) {
      EXPECT_EQ(readFile(limited.file(name)), readFile(full.file(name))) << name;
    }
    const std::string response = readFile(full.file("out.rsp"));
    ASSERT_GT(response.size(), 4096U);
    EXPECT_EQ(readFile(limited.file("out.rsp")), response.substr(0, 4096));
  }
}

// Two units on one file would interleave their records: the second open of
// the same name is refused and the run ends there.
TEST(PulseDialogue, SameFileTwiceIsRefusedAtOpen) {
  for (const Generator& generator : generators) {
    SCOPED_TRACE(generator.program);
    ScratchDir dir;
    const ProgramRun run = runIn(generator, dir, runAnswers("2400", "4", "2", "0.5").replace(0, 7, "out.sub"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("\r\nrun-time error F6412: OPEN(out.sub)\r\n- ", 0), 0U) << run.err;
    EXPECT_EQ(splitRecords(run.err.substr(2)).size(), 2U);
    EXPECT_EQ(run.out.find("ENTER FILENAME FOR FREQUENCY"), std::string::npos);
  }
}

// Answers read from a file, whose own name is typed as the list file: the
// generators overwrite their files, but never the file the answers come
// from.
TEST(PulseDialogue, TheAnswersFileIsRefusedAsAnOutput) {
  for (const Generator& generator : generators) {
    SCOPED_TRACE(generator.program);
    ScratchDir dir;
    const std::string answers = lines({"ans.txt", "out.sub", "out.rsp", "2400", "4", "2", "0.5"});
    writeFile(dir.file("ans.txt"), answers);
    RunSetting setting;
    setting.inputFile = "ans.txt";
    const ProgramRun run = runProgramWith(generator.program, dir.path(), "", setting);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("\r\nrun-time error F6412: OPEN(ans.txt)\r\n- ", 0), 0U) << run.err;
    EXPECT_EQ(readFile(dir.file("ans.txt")), answers);
  }
}

}  // namespace
