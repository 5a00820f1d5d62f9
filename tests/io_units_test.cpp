// Units, opens, device records, program ends and their reports, run through
// io_probe as a process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/io_expected.h"
#include "tests/test_support.h"

using namespace filterdesign::detail;

namespace {

// Each command reaches io_probe as one argument of its own. What follows a "--" is not a command
// but a name for the blank opens to use, and `input` is what the program reads on standard input,
// empty unless a test gives it.
ProgramRun probe(const ScratchDir& dir, const std::vector<std::string>& commands, const std::string& input = "") {
  return runProgram("io_probe", dir.path(), input, commands);
}

// A file unit writes the record as it stands: the blank in " FIRST" stays, and 2000 characters go
// out as one record. Device units drop the first column and split at 132. "putn" leaves out the CR
// LF, so AB and CD become "ABCD".
TEST(FileUnits, RecordsEndWithCrLfAndNoAdvanceJoinsLines) {
  ScratchDir dir;
  ProgramRun run =
      probe(dir, {"open:2:new:out.txt", "put:2: FIRST", "put:2:", "putn:2:AB", "put:2:CD", "putlong:2:z:2000"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFile(dir.file("out.txt")), " FIRST\r\n\r\nABCD\r\n" + std::string(2000, 'z') + "\r\n");
}

// The empty run.out shows that the failed open ends the program before the next command runs.
TEST(FileUnits, StatusNewOnExistingNameIsF6415AndNothingElse) {
  ScratchDir dir;
  writeFile(dir.file("old.lst"), "keep");
  ProgramRun run = probe(dir, {"open:6:new:old.lst", "put:-1: NEVER"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, expectedIoReport(6415, "OPEN", "old.lst"));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(readFile(dir.file("old.lst")), "keep");
}

// The open itself must leave the content alone: b.txt is opened but never written and stays whole,
// while a.txt loses all its old text to the shorter "new".
TEST(FileUnits, DefaultStatusCutsAnOldFileAtTheFirstWrite) {
  ScratchDir dir;
  writeFile(dir.file("a.txt"), "a much longer old content\r\n");
  writeFile(dir.file("b.txt"), "untouched");
  ProgramRun run = probe(dir, {"open:8:old:a.txt", "put:8:new", "open:9:old:b.txt"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(dir.file("a.txt")), "new\r\n");
  EXPECT_EQ(readFile(dir.file("b.txt")), "untouched");
}

TEST(FileUnits, NameIsTrimmedOfBlanks) {
  ScratchDir dir;
  ProgramRun run = probe(dir, {"open:6:new:  out.lst  ", "put:6:x"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(dir.file("out.lst")), "x\r\n");
}

TEST(FileUnits, ReopeningAUnitClosesTheFirstFile) {
  ScratchDir dir;
  ProgramRun run = probe(dir, {"open:2:new:a.txt", "put:2:one", "open:2:new:b.txt", "put:2:two"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(dir.file("a.txt")), "one\r\n");
  EXPECT_EQ(readFile(dir.file("b.txt")), "two\r\n");
}

// The read finds empty input and ends the program with code 1. The record written before it must
// still reach the file on that path.
TEST(FileUnits, FilesAreCompleteAfterAFatalReport) {
  ScratchDir dir;
  ProgramRun run = probe(dir, {"open:2:new:a.txt", "put:2:written", "read:i"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(readFile(dir.file("a.txt")), "written\r\n");
}

// One row: the probe's commands and the single report they must end in. `name` becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores. `reportedName` is
// the name as the command gave it, not a resolved path.
struct OpenFailure {
  const char* name;
  std::vector<std::string> commands;
  int condition;
  const char* reportedName;
  const char* statement = "OPEN";
};

class OpenFailures : public testing::TestWithParam<OpenFailure> {};

// Every row runs with standard input read from answers.txt and, when the
// tests run as root, without root's privileges, so that locked.txt (read
// only) is refused for writing. Neither file is ever changed.
TEST_P(OpenFailures, AreFatalReports) {
  const OpenFailure& c = GetParam();
  ScratchDir dir;
  // The probe runs without root's privileges here and must still be able to create files in this
  // folder.
  chmod(dir.path().c_str(), 0777);
  // Needed twice: as the directory that an open is refused on, and so that "./sub/../a.txt"
  // resolves to a.txt.
  mkdir(dir.file("sub").c_str(), 0755);
  writeFile(dir.file("here.txt"), "");
  writeFile(dir.file("answers.txt"), "5\n");
  writeFile(dir.file("locked.txt"), "keep");
  // The mode is set after the content is written, since a read-only file would refuse that write
  // to an ordinary user.
  chmod(dir.file("locked.txt").c_str(), 0444);
  RunSetting setting;
  setting.args = c.commands;
  setting.inputFile = "answers.txt";
  setting.unprivileged = true;
  ProgramRun run = runProgramWith("io_probe", dir.path(), "", setting);
  EXPECT_EQ(run.err, expectedIoReport(c.condition, c.statement, c.reportedName));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(readFile(dir.file("answers.txt")), "5\n");
  EXPECT_EQ(readFile(dir.file("locked.txt")), "keep");
}

// Units 30 to 50 make 21 opens with distinct new names. The report is expected for f50, the last
// one, so f30 to f49 must open: the table holds 20.
std::vector<std::string> twentyOneOpens() {
  std::vector<std::string> commands;
  for (int unit = 30; unit <= 50; ++unit)
    commands.push_back("open:" + std::to_string(unit) + ":new:f" + std::to_string(unit));
  return commands;
}

INSTANTIATE_TEST_SUITE_P(
    Units, OpenFailures,
    testing::Values(
        OpenFailure{"SameFileOnTwoUnits", {"open:2:old:a.txt", "open:3:old:a.txt"}, 6412, "a.txt"},
        OpenFailure{"SameFileByAnotherName", {"open:2:old:a.txt", "open:3:old:./sub/../a.txt"}, 6412, "./sub/../a.txt"},
        OpenFailure{"Directory", {"open:2:old:sub"}, 6412, "sub"},
        OpenFailure{"MissingFolder", {"open:2:new:nowhere/x.txt"}, 6416, "nowhere/x.txt"},
        OpenFailure{"FileAsFolder", {"open:2:new:here.txt/x"}, 6416, "here.txt/x"},
        OpenFailure{"ExistingNameNew", {"open:2:new:here.txt"}, 6415, "here.txt"},
        OpenFailure{"ConsoleUnitNumber", {"open:-1:new:x.txt"}, 6412, "x.txt"},
        OpenFailure{"TableFull", twentyOneOpens(), 6418, "f50"},
        // Refused read and write access, an old open falls back to reading:
        // the open succeeds and the first write fails.
        OpenFailure{
            "ReadOnlyFileFailsAtTheFirstWrite", {"open:8:old:locked.txt", "put:8:x"}, 6421, "locked.txt", "WRITE"},
        // The file standard input reads from is never opened as a unit.
        OpenFailure{"StandardInputFile", {"open:8:old:answers.txt", "put:8:x"}, 6412, "answers.txt"}),
    [](const testing::TestParamInfo<OpenFailure>& p) { return std::string(p.param.name); });

// Arguments are used up in the order of the opens, not of the unit numbers: unit 6 opens first and
// gets first.lst, then unit 2 gets second.dat without its leading blanks.
TEST(BlankNames, TakeTheCommandLineArgumentsInOrder) {
  ScratchDir dir;
  ProgramRun run =
      probe(dir, {"open:6:new:   ", "open:2:new:", "put:6:six", "put:2:two", "--", "first.lst", "  second.dat"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(dir.file("first.lst")), "six\r\n");
  EXPECT_EQ(readFile(dir.file("second.dat")), "two\r\n");
}

// The blank argument is spent on unit 6, which then asks and reads a.lst. Unit 2 goes on to the
// next argument, b.dat, without a prompt.
TEST(BlankNames, AnArgumentOfBlanksIsUsedUpAndTheNameAskedFor) {
  ScratchDir dir;
  ProgramRun run =
      probe(dir, {"open:6:new:", "open:2:new:", "put:6:six", "put:2:two", "--", "    ", " b.dat"}, "a.lst\n");
  EXPECT_EQ(run.out, "File name missing or blank - please enter file name\r\nUNIT 6? \r\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(dir.file("a.lst")), "six\r\n");
  EXPECT_EQ(readFile(dir.file("b.dat")), "two\r\n");
}

TEST(BlankNames, AskOnTheConsoleUntilANameIsTyped) {
  ScratchDir dir;
  // The empty and the all-blank answer each bring the prompt back, and the third is trimmed to
  // t.lst. " AFTER" keeps its blank in the output because a record that continues a line has no
  // control column.
  ProgramRun run = probe(dir, {"put:-1: BEFORE", "open:6:new:", "put:6:x", "put:-1: AFTER"}, "\n   \n  t.lst  \n");
  const std::string prompt = "File name missing or blank - please enter file name\r\nUNIT 6? ";
  // Redirected: the prompt's line stays open and continued, so the next
  // prompt begins with CR LF and the next record continues the line.
  EXPECT_EQ(run.out, "BEFORE\r\n" + prompt + "\r\n" + prompt + "\r\n" + prompt + " AFTER\r\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(dir.file("t.lst")), "x\r\n");
}

// Unit 6 takes the 90-character argument, cut to 80. Unit 2 finds no argument left, asks, and has
// its 100-character answer cut to 81. Longer names are shortened without a report.
TEST(BlankNames, ArgumentsKeep80CharactersAndAnswers81) {
  ScratchDir dir;
  ProgramRun run = probe(dir, {"open:6:new:", "open:2:new:", "put:6:six", "put:2:two", "--", std::string(90, 'a')},
                         std::string(100, 'b') + "\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(dir.file(std::string(80, 'a'))), "six\r\n");
  EXPECT_EQ(readFile(dir.file(std::string(81, 'b'))), "two\r\n");
}

// The report names the read on CON, not the open of unit 15 that asked for the name. The prompt's
// line is still ended with CR LF.
TEST(BlankNames, EndOfInputAtThePromptIsF6501) {
  ScratchDir dir;
  ProgramRun run = probe(dir, {"open:15:new:"});
  EXPECT_EQ(run.out, "File name missing or blank - please enter file name\r\nUNIT 15? \r\n");
  EXPECT_EQ(run.err, expectedIoReport(6501, "READ", "CON"));
  EXPECT_EQ(run.exitCode, 1);
}

// The explicit lengths 10 and 8 keep the NUL and what follows it; a string built from the literal
// alone would stop at the NUL.
TEST(BlankNames, AnAnswerWithANulIsRefusedEvenWhenItNamesADevice) {
  // A NUL byte names no file; the part before the point still reads as a
  // device name, but the open refuses the name before it looks at devices.
  for (const std::string& answer : {std::string("LINE.dat\0x", 10), std::string("out\0.lst", 8)}) {
    ScratchDir dir;
    ProgramRun run = probe(dir, {"open:6:new:", "put:6: NEVER"}, "  " + answer + "\n");
    // The two leading blanks typed before the answer are gone from the reported name, but the NUL
    // and the text after it are kept.
    EXPECT_EQ(run.err, expectedIoReport(6418, "OPEN", answer));
    EXPECT_EQ(run.exitCode, 1);
  }
}

// The open prints nothing, so nine commands give eight answers. Device names match in any case and
// with an extension, as prn.lst shows, and made.txt counts as existing before anything is written
// to it.
TEST(Inquire, ExistsForFilesOpenUnitsAndDevices) {
  ScratchDir dir;
  writeFile(dir.file("here.txt"), "");
  ProgramRun run = probe(dir, {"exists:", "exists:   ", "exists:CON", "exists:prn.lst", "exists:  here.txt ",
                               "exists:missing.txt", "open:2:new:made.txt", "exists:made.txt", "exists:/dev/null"});
  EXPECT_EQ(run.out, consoleLines({"F", "F", "T", "T", "T", "F", "T", "T"}));
}

// A record's line is ended by the next record or by the program's end, not by the record itself.
// After A, "0B" sends CR LF twice, "1C" sends CR LF, form feed, backspace, blank and CR, and "+D"
// only CR. Any other first character, like the x of "xE", acts as a blank and is dropped. After a
// "putn" the next record has no control column, so QR is printed whole and the empty record after
// S adds nothing.
TEST(DeviceUnits, CarriageControlBytes) {
  // Unit 7 on ERR: a device unit writing to standard error.
  ScratchDir dir;
  ProgramRun run = probe(dir, {"open:7:new:err", "put:7: A", "put:7:0B", "put:7:1C", "put:7:+D", "put:7:", "put:7:xE",
                               "putn:7: P", "put:7:QR", "putn:7: S", "put:7:", "put:7: T"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "A\r\n\r\nB\r\n\f\b \rC\rD\r\n\r\nE\r\nPQR\r\nS\r\nT\r\n");
  EXPECT_EQ(run.out, "");
}

// With no line to end, "0" sends one CR LF instead of two and a blank sends none, while "1" and
// "+" send the same bytes as after an open line.
TEST(DeviceUnits, ControlCharactersWithNoOpenLine) {
  for (const auto& [record, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"0X", "\r\nX\r\n"}, {"1X", "\r\n\f\b \rX\r\n"}, {"+X", "\rX\r\n"}, {" X", "X\r\n"}}) {
    ScratchDir dir;
    ProgramRun run = probe(dir, {"open:7:old:ERR.DAT", "put:7:" + record});
    EXPECT_EQ(run.err, bytes) << record;
  }
}

// The first x is the control character and counts in the first piece: 300 gives 131 + 132 + 36
// printed. The y record continues the line of P, so nothing is dropped, and P does not count
// towards its 132: 140 gives 132 + 8.
TEST(DeviceUnits, LongRecordsGoInPiecesOf132) {
  ScratchDir dir;
  ProgramRun run = probe(dir, {"open:7:new:Err", "putlong:7:x:300", "putn:7: P", "putlong:7:y:140"});
  EXPECT_EQ(run.err, std::string(131, 'x') + "\r\n" + std::string(132, 'x') + "\r\n" + std::string(36, 'x') + "\r\nP" +
                         std::string(132, 'y') + "\r\n" + std::string(8, 'y') + "\r\n");
}

// THREE starts a new line because unit -1 still has ONE open, whatever unit 6 wrote in between. At
// the end each of the three units ends its own line, hence three CR LF.
TEST(DeviceUnits, ConsoleNamesShareStandardOutputInOrder) {
  ScratchDir dir;
  ProgramRun run =
      probe(dir, {"open:6:new:con", "put:-1: ONE", "put:6: TWO", "put:-1: THREE", "open:9:new:User.x", "put:9: FOUR"});
  // Each unit keeps its own line state: its first record starts no new line.
  EXPECT_EQ(run.out, "ONETWO\r\nTHREEFOUR\r\n\r\n\r\n");
  EXPECT_EQ(run.exitCode, 0);
}

// Three units may hold the null device at once, though a regular file is refused on a second unit.
// The last check makes sure that "nul" was not created as an ordinary file.
TEST(DeviceUnits, NullDevicesSwallowRecords) {
  ScratchDir dir;
  ProgramRun run = probe(dir, {"open:6:new:nul", "open:2:new:NUL.LST", "open:3:new:/dev/null", "put:6: A", "put:2: B",
                               "put:3: C", "put:-1: D"});
  EXPECT_EQ(run.out, "D\r\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(fileExists(dir.file("nul")));
}

TEST(DeviceUnits, MissingPrinterIsF6416) {
  // With a real printer device the open could succeed, and the expected report would not come.
  if (fileExists("/dev/lp0")) GTEST_SKIP() << "this machine has a printer device";
  ScratchDir dir;
  ProgramRun run = probe(dir, {"open:6:new:prn"});
  EXPECT_EQ(run.err, expectedIoReport(6416, "OPEN", "prn"));
  EXPECT_EQ(run.exitCode, 1);
}

// /dev/full opens normally and fails each write for lack of space, so the report is for WRITE,
// with 6422 rather than the 6421 of a refused write.
TEST(DeviceUnits, FullDeviceIsF6422) {
  ScratchDir dir;
  ProgramRun run = probe(dir, {"open:7:new:/dev/full", "put:7: x"});
  EXPECT_EQ(run.err, expectedIoReport(6422, "WRITE", "/dev/full"));
  EXPECT_EQ(run.exitCode, 1);
}

// The open line gets a CR LF before the message and another after it at the end of the program.
// With no open line, as in the next test, both are absent.
TEST(ProgramStop, AfterAnOpenConsoleLine) {
  ScratchDir dir;
  ProgramRun run = probe(dir, {"put:-1: LAST LINE", "stop", "put:-1: NEVER"});
  EXPECT_EQ(run.out, "LAST LINE\r\nStop - Program terminated.\r\n\r\n");
  EXPECT_EQ(run.exitCode, 0);
}

TEST(ProgramStop, WithNoOpenLine) {
  ScratchDir dir;
  ProgramRun run = probe(dir, {"stop"});
  EXPECT_EQ(run.out, "Stop - Program terminated.\r\n");
  EXPECT_EQ(run.exitCode, 0);
}

TEST(ProgramStop, NormalEndWritesNothing) {
  ScratchDir dir;
  ProgramRun run = probe(dir, {"end", "put:-1: NEVER"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitCode, 0);
}

// Where the child's standard output leads: a write fails for want of a reader, fails for want of
// space, or succeeds.
enum class Output { ClosedPipe, FullDevice, File };

// Runs the probe with standard output on a pipe whose reader has gone, on
// /dev/full, or on the file "out" of the folder (then run.out is its content).
ProgramRun runWithOutput(const ScratchDir& dir, const std::vector<std::string>& commands, Output output) {
  const bool closedPipe = output == Output::ClosedPipe;
  std::string errPath = dir.file("stderr");
  int pipeEnds[2] = {-1, -1};
  if (closedPipe) {
    if (pipe(pipeEnds) != 0) return {};
    // The read end is closed before the fork, so that no process ever holds
    // it: the child's first write finds the pipe without a reader.
    close(pipeEnds[0]);
  }
  pid_t pid = fork();
  if (pid == 0) {
    // The folder must be entered before "out" is opened by its relative name. The child leaves by
    // _exit so that it does not run the test program's own exit handlers or flush its copied
    // buffers.
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    resetChildProcess();
    int out = closedPipe                     ? pipeEnds[1]
              : output == Output::FullDevice ? open("/dev/full", O_WRONLY)
                                             : open("out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // The copies on 0, 1 and 2 are the ones the probe uses. A descriptor that is already 2 or
    // lower is a standard one and must stay open.
    for (int fd : {in, out, err}) {
      if (fd > 2) close(fd);
    }
    std::string path = programPath("io_probe");
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& c : commands) argv.push_back(const_cast<char*>(c.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // Reached only if execv fails. Code 127 matches neither 0 nor 1, the codes the tests expect.
    _exit(127);
  }
  if (closedPipe) close(pipeEnds[1]);
  int status = 0;
  // The parent can wait without reading anything, because the child writes to files, to a device
  // or to a pipe with no reader, none of which fills up and blocks it. The files are read only
  // after the child has ended.
  waitpid(pid, &status, 0);
  ProgramRun run;
  run.err = readFile(errPath);
  if (output == Output::File) run.out = readFile(dir.file("out"));
  // A death by signal shows as 128 plus its number, so a probe killed by SIGPIPE (13) would give
  // 141 and not pass for the reported failure with code 1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

TEST(WriteFailures, ClosedPipeIsF6421OnCon) {
  ScratchDir dir;
  ProgramRun run = runWithOutput(dir, {"put:-1: HELLO"}, Output::ClosedPipe);
  EXPECT_EQ(run.err, expectedIoReport(6421, "WRITE", "CON"));
  EXPECT_EQ(run.exitCode, 1);
}

// A stop normally exits with 0. When its message cannot be written, the code must become 1 and the
// report must go to standard error.
TEST(WriteFailures, FailedCloseAfterStopIsReported) {
  ScratchDir dir;
  ProgramRun run = runWithOutput(dir, {"stop"}, Output::FullDevice);
  EXPECT_EQ(run.err, expectedIoReport(6422, "WRITE", "CON"));
  EXPECT_EQ(run.exitCode, 1);
}

// The counterpart of the test above: a full device is no error as long as the program sends it
// nothing.
TEST(WriteFailures, NothingWrittenNothingFails) {
  ScratchDir dir;
  ProgramRun run = runWithOutput(dir, {"end"}, Output::FullDevice);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitCode, 0);
}

// Opening "out" as a unit would let its first write cut the file that already holds HELLO. The
// open is refused, and the console line is still ended with CR LF.
TEST(FileUnits, TheFileStandardOutputGoesToIsNotOpenedAgain) {
  ScratchDir dir;
  ProgramRun run = runWithOutput(dir, {"put:-1: HELLO", "open:2:old:out", "put:2:x"}, Output::File);
  EXPECT_EQ(run.err, expectedIoReport(6412, "OPEN", "out"));
  EXPECT_EQ(run.out, "HELLO\r\n");
  EXPECT_EQ(run.exitCode, 1);
}

}  // namespace

namespace {

TEST(ConditionTable, EveryConditionHasItsOwnOneLineText) {
  const int conditions[] = {6100, 6101, 6102, 6103, 6104, 6302, 6303, 6407, 6412, 6414,
                            6415, 6416, 6417, 6418, 6421, 6422, 6500, 6501, 6502, 6503};
  std::vector<std::string> texts;
  for (int condition : conditions) {
    std::string text = ioConditionText(condition);
    EXPECT_FALSE(text.empty()) << condition;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << condition;
    // Each text is compared with all earlier ones, which covers every pair. Two conditions that
    // fell back on one shared text would fail here.
    for (const std::string& other : texts) EXPECT_NE(text, other) << condition;
    texts.push_back(text);
  }
}

}  // namespace
