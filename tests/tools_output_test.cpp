// Where firexport and firplot write, run as processes in scratch folders:
// devices and FIFOs written as they are, links followed, folders refused,
// modes kept, the input never replaced, long names, full file systems,
// interruptions, closed standard descriptors and bounded input. Every case
// runs for both tools, which share one way of writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_support.h"
#include "tests/tools_shell.h"

namespace {

struct Tool {
  const char* name;
  const char* variable;  // the shell variable naming it
  const char* input;     // a file it reads, in the fixture's folder
  const char* options;   // the options before -o
  const char* ending;    // of its output's name
};

const Tool tools[] = {
    {"firexport", "$FIREXPORT", "lowpass.cof", "--format text", ".txt"},
    {"firplot", "$FIRPLOT", "lowpass.rsp", "--db", ".svg"},
};

// The lowpass example's files, made once.
class ToolOutput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files = std::make_unique<ScratchDir>();
    const ProgramRun run = runProgram("firdesign", files->path(), readFile(testDataPath("../examples/lowpass.txt")));
    ASSERT_EQ(run.exitCode, 0);
  }
  static void TearDownTestSuite() { files.reset(); }

  // The shell command that runs `tool` on its input with "-o OUT".
  static std::string command(const Tool& tool, const std::string& out) {
    return std::string(tool.variable) + " '" + files->file(tool.input) + "' " + tool.options + " -o " + out;
  }

  // What `tool` writes to a plain new file.
  static std::string plainOutput(const Tool& tool) {
    ScratchDir dir;
    const ShellRun run = runShell(dir.path(), command(tool, std::string("plain") + tool.ending));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return readFile(dir.file(std::string("plain") + tool.ending));
  }

  static std::unique_ptr<ScratchDir> files;
};

std::unique_ptr<ScratchDir> ToolOutput::files;

std::set<std::string> entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

std::size_t lineCount(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += c == '\n';
  return count;
}

bool isCharacterDevice(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A character device named with -o is written and stays a device: the
// null device takes everything, the full device fails the write.
TEST_F(ToolOutput, DevicesStayDevices) {
  if (geteuid() != 0) GTEST_SKIP() << "mknod needs root";
  for (const Tool& tool : tools) {
    ScratchDir dir;
    const std::string null = std::string("null") + tool.ending;
    const std::string full = std::string("full") + tool.ending;
    // A file system mounted without devices refuses to open them.
    const ShellRun made =
        runShell(dir.path(), "mknod " + null + " c 1 3 && mknod " + full + " c 1 7 && echo test > " + null);
    if (made.exitCode != 0) GTEST_SKIP() << "no device nodes here: " << made.err;
    const ShellRun toNull = runShell(dir.path(), command(tool, null));
    EXPECT_EQ(toNull.exitCode, 0) << tool.name << toNull.err;
    EXPECT_EQ(toNull.err, "") << tool.name;
    const ShellRun toFull = runShell(dir.path(), command(tool, full));
    EXPECT_EQ(toFull.exitCode, 1) << tool.name;
    EXPECT_EQ(toFull.err, std::string(tool.name) + ": cannot write " + full + ": No space left on device\n");
    EXPECT_TRUE(isCharacterDevice(dir.file(null))) << tool.name;
    EXPECT_TRUE(isCharacterDevice(dir.file(full))) << tool.name;
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{null, full})) << tool.name;
  }
}

// A FIFO with a reader gets the whole output, byte for byte what a plain
// file gets, and stays a FIFO.
TEST_F(ToolOutput, FifoWithAReaderGetsTheWholeOutput) {
  for (const Tool& tool : tools) {
    ScratchDir dir;
    const std::string fifo = std::string("pipe") + tool.ending;
    const ShellRun run =
        runShell(dir.path(), "mkfifo " + fifo + " || exit 125\ncat " + fifo + " > got &\n" + command(tool, fifo) +
                                 // A tool that never opened the FIFO leaves cat waiting.
                                 "\nstatus=$?\n[ $status -eq 0 ] || : > " + fifo + "\nwait\nexit $status");
    EXPECT_EQ(run.exitCode, 0) << tool.name << run.err;
    EXPECT_EQ(readFile(dir.file("got")), plainOutput(tool)) << tool.name;
    struct stat st {};
    EXPECT_TRUE(lstat(dir.file(fifo).c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << tool.name;
  }
}

// A symbolic link is followed (through a relative chain, into another
// folder, or dangling): the file it names is written, the link stays.
TEST_F(ToolOutput, LinksAreFollowedAndStay) {
  for (const Tool& tool : tools) {
    ScratchDir dir;
    const std::string e = tool.ending;
    const ShellRun made =
        runShell(dir.path(), "mkdir sub && echo old > sub/real" + e + " && ln -s sub/real" + e + " first" + e +
                                 " && ln -s first" + e + " link" + e + " && ln -s sub/absent" + e + " dangling" + e);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    for (const std::string& name : {"link" + e, "dangling" + e}) {
      const ShellRun run = runShell(dir.path(), command(tool, name));
      EXPECT_EQ(run.exitCode, 0) << tool.name << " " << name << run.err;
      struct stat st {};
      EXPECT_TRUE(lstat(dir.file(name).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << tool.name << " " << name;
    }
    EXPECT_EQ(readFile(dir.file("sub/real" + e)), plainOutput(tool)) << tool.name;
    EXPECT_EQ(readFile(dir.file("sub/absent" + e)), plainOutput(tool)) << tool.name;
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"sub", "first" + e, "link" + e, "dangling" + e}));
    EXPECT_EQ(entries(dir.file("sub")), (std::set<std::string>{"real" + e, "absent" + e})) << tool.name;
  }
}

// /dev/stdout names whatever standard output is: a pipe gets the output,
// a file it was redirected to holds it.
TEST_F(ToolOutput, StandardOutputByName) {
  ScratchDir dir;
  const ShellRun piped = runShell(dir.path(), command(tools[0], "/dev/stdout") + " | cat > got");
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(readFile(dir.file("got")), plainOutput(tools[0]));
  const ShellRun redirected = runShell(dir.path(), command(tools[0], "/dev/stdout") + " > file");
  EXPECT_EQ(redirected.exitCode, 0) << redirected.err;
  EXPECT_EQ(readFile(dir.file("file")), plainOutput(tools[0]));
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"got", "file"}));
}

// A folder is refused in one line and left as it was.
TEST_F(ToolOutput, FolderIsRefused) {
  for (const Tool& tool : tools) {
    ScratchDir dir;
    const std::string folder = std::string("out") + tool.ending;
    const ShellRun run = runShell(dir.path(), "mkdir " + folder + " && " + command(tool, folder));
    EXPECT_EQ(run.exitCode, 1) << tool.name;
    EXPECT_EQ(run.err, std::string(tool.name) + ": cannot write " + folder + ": Is a directory\n");
    EXPECT_TRUE(entries(dir.file(folder)).empty()) << tool.name;
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{folder}) << tool.name;
  }
}

// A replaced file keeps its permission bits; a new one gets those the
// umask leaves. Another hard link to a replaced file keeps the old
// contents.
TEST_F(ToolOutput, ReplacedFileKeepsItsMode) {
  for (const Tool& tool : tools) {
    ScratchDir dir;
    const std::string e = tool.ending;
    const ShellRun run = runShell(dir.path(), "umask 022\necho old > private" + e + "\nchmod 600 private" + e +
                                                  "\necho old > shared" + e + "\nchmod 664 shared" + e + "\nln shared" +
                                                  e + " other" + e + "\n" + command(tool, "private" + e) + " && " +
                                                  command(tool, "shared" + e) + " && " + command(tool, "new" + e));
    ASSERT_EQ(run.exitCode, 0) << tool.name << run.err;
    const struct {
      std::string name;
      mode_t mode;
    } cases[] = {{"private" + e, 0600}, {"shared" + e, 0664}, {"new" + e, 0644}};
    for (const auto& c : cases) {
      struct stat st {};
      ASSERT_EQ(stat(dir.file(c.name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.mode) << tool.name << " " << c.name;
      EXPECT_EQ(readFile(dir.file(c.name)), plainOutput(tool)) << tool.name << " " << c.name;
    }
    EXPECT_EQ(readFile(dir.file("other" + e)), "old\n") << tool.name;
    // Run as root, another user's file keeps its owner and group.
    if (geteuid() == 0) {
      const std::string theirs = "theirs" + e;
      const ShellRun owned = runShell(dir.path(), "echo old > " + theirs + " && chown 65534:65534 " + theirs +
                                                      " && chmod 640 " + theirs + " && " + command(tool, theirs));
      ASSERT_EQ(owned.exitCode, 0) << owned.err;
      struct stat st {};
      ASSERT_EQ(stat(dir.file(theirs).c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, 65534u) << tool.name;
      EXPECT_EQ(st.st_gid, 65534u) << tool.name;
      EXPECT_EQ(st.st_mode & 07777, 0640u) << tool.name;
    }
  }
}

// A file the tool may not write is not replaced behind its permissions,
// though the folder would allow the rename. (As root the tool runs as
// user 65534, from a copy in the folder that user can reach.)
TEST_F(ToolOutput, ReadOnlyFileIsNotReplaced) {
  for (const Tool& tool : tools) {
    ScratchDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const std::string target = std::string("ro") + tool.ending;
    const std::string as = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const ShellRun run = runShell(dir.path(), std::string("cp ") + tool.variable + " ./tool && chmod 755 tool && cp '" +
                                                  files->file(tool.input) + "' in && chmod 644 in && echo old > " +
                                                  target + " && chmod 444 " + target + " || exit 125\n" + as +
                                                  "./tool in " + tool.options + " -o " + target);
    EXPECT_EQ(run.exitCode, 1) << tool.name << run.err;
    EXPECT_EQ(run.err, std::string(tool.name) + ": cannot write " + target + ": Permission denied\n");
    EXPECT_EQ(readFile(dir.file(target)), "old\n") << tool.name;
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"tool", "in", target})) << tool.name;
  }
}

// The input named again as the output, by another spelling, a link or a
// hard link, is refused (device and inode compared) and left as it was.
TEST_F(ToolOutput, InputIsNeverTheOutput) {
  for (const Tool& tool : tools) {
    ScratchDir dir;
    // firplot's output must end in .svg or .png: its input is named so.
    const std::string input = std::string("in") + tool.ending;
    writeFile(dir.file(input), readFile(files->file(tool.input)));
    const ShellRun made =
        runShell(dir.path(), "ln -s " + input + " soft" + tool.ending + " && ln " + input + " hard" + tool.ending);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    for (const std::string& out :
         {input, "./" + input, dir.file(input), std::string("soft") + tool.ending, std::string("hard") + tool.ending}) {
      const ShellRun run =
          runShell(dir.path(), std::string(tool.variable) + " ./" + input + " " + tool.options + " -o " + out);
      EXPECT_EQ(run.exitCode, 2) << tool.name << " " << out;
      EXPECT_EQ(lineCount(run.err), 1u) << run.err;
      EXPECT_NE(run.err.find("would replace FILE itself"), std::string::npos) << run.err;
      EXPECT_EQ(readFile(dir.file(input)), readFile(files->file(tool.input))) << tool.name << " " << out;
    }
    EXPECT_EQ(entries(dir.path()).size(), 3u) << tool.name;
  }
}

// An output name of 250 characters works: the temporary file has a short
// name of its own.
TEST_F(ToolOutput, NamesNearTheLengthLimit) {
  for (const Tool& tool : tools) {
    ScratchDir dir;
    const std::string name = std::string(250 - std::string(tool.ending).size(), 'n') + tool.ending;
    const ShellRun run = runShell(dir.path(), command(tool, name));
    EXPECT_EQ(run.exitCode, 0) << tool.name << run.err;
    EXPECT_EQ(readFile(dir.file(name)), plainOutput(tool)) << tool.name;
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{name}) << tool.name;
  }
}

// The finished temporary file reaches the disk before it is renamed over
// the target (seen with strace, where it runs).
TEST_F(ToolOutput, FileIsSyncedBeforeItsRename) {
  ScratchDir probe;
  if (runShell(probe.path(), "strace -o /dev/null true").exitCode != 0) GTEST_SKIP() << "no strace here";
  for (const Tool& tool : tools) {
    ScratchDir dir;
    const std::string out = std::string("out") + tool.ending;
    writeFile(dir.file(out), "old");
    const ShellRun run = runShell(dir.path(), "strace -f -e trace=fsync,fdatasync,rename,renameat,renameat2 -o '" +
                                                  probe.file("trace") + "' " + command(tool, out));
    ASSERT_EQ(run.exitCode, 0) << tool.name << run.err;
    const std::string trace = readFile(probe.file("trace"));
    const std::size_t rename = trace.find(std::string("/.") + tool.name + ".");
    ASSERT_NE(rename, std::string::npos) << trace;
    const std::size_t sync = trace.find("fsync(");
    EXPECT_LT(sync, rename) << tool.name << ":\n" << trace;
    EXPECT_EQ(readFile(dir.file(out)), plainOutput(tool)) << tool.name;
  }
}

// On a file system with too little room: a non-zero exit, one line, and
// neither the output nor a temporary file left.
TEST_F(ToolOutput, FullFileSystemLeavesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  // A list file of 4000 taps: its text is far beyond the room left.
  std::string list;
  for (int i = -2000; i < 2000; ++i) list += std::to_string(i) + " 0.123456789\n";
  writeFile(files->file("long.lst"), list);
  const struct {
    const char* tool;
    std::string command;
  } cases[] = {
      {"firexport", "$FIREXPORT '" + files->file("long.lst") + "' --format text -o out.txt"},
      {"firplot", "$FIRPLOT '" + files->file("lowpass.rsp") + "' --size 2000x1500 -o out.png"},
      {"firplot", "$FIRPLOT '" + files->file("lowpass.rsp") + "' --size 2000x1500 -o out.svg"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    // 64 KiB, of which 56 are taken: 8 KiB left.
    const ShellRun run = runShell(dir.path(),
                                  "mkdir small || exit 125\nexport FIREXPORT FIRPLOT\n"
                                  "exec unshare -m /bin/sh -s <<'INNER'\n"
                                  "mount -t tmpfs -o size=64k tmpfs small || exit 77\n"
                                  "cd small && head -c 57344 /dev/zero > fill || exit 125\n" +
                                      c.command + "\necho \"status $?\"\nls -A\nINNER");
    if (run.exitCode == 77 || (run.exitCode != 0 && run.out.empty())) {
      GTEST_SKIP() << "no private mount namespace here: " << run.err;
    }
    EXPECT_EQ(run.out.substr(0, 9), "status 1\n") << c.tool << run.out;
    EXPECT_EQ(run.out.substr(run.out.find('\n') + 1), "fill\n") << c.tool;
    EXPECT_EQ(lineCount(run.err), 1u) << c.tool << run.err;
    EXPECT_EQ(run.err.rfind(std::string(c.tool) + ": ", 0), 0u) << run.err;
  }
}

// Polls for up to 60 s until `done` holds; whether it did.
template <typename Condition>
bool eventually(Condition done) {
  for (int i = 0; i < 6000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// Whether process `pid` is gone (or a zombie waiting for its new parent).
bool processGone(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// Starts `args` (args[0] a path) in `dir` with PATH=`path`; its pid.
pid_t start(const std::string& dir, const std::string& path, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    if (chdir(dir.c_str()) != 0) _exit(125);
    setenv("PATH", path.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// SIGINT, SIGTERM and SIGHUP while gnuplot runs: the temporary picture is
// removed, gnuplot ended, and firplot exits with 128 + the signal. The
// gnuplot here never ends on its own.
TEST_F(ToolOutput, InterruptionRemovesTheTemporaryFileAndEndsGnuplot) {
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchDir dir;
    ScratchDir bin;
    writeFile(bin.file("gnuplot"), "#!/bin/sh\necho $$ > '" + bin.file("gnuplot.pid") + "'\nexec sleep 600\n");
    chmod(bin.file("gnuplot").c_str(), 0755);
    const pid_t pid = start(dir.path(), bin.path() + ":/usr/bin:/bin",
                            {programPath("firplot"), files->file("lowpass.rsp"), "-o", "p.png"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(eventually([&] { return !readFile(bin.file("gnuplot.pid")).empty(); }));
    const pid_t gnuplot = std::stoi(readFile(bin.file("gnuplot.pid")));
    EXPECT_EQ(entries(dir.path()).size(), 1u) << "the temporary picture exists while gnuplot runs";
    kill(pid, number);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + number) << number << " " << status;
    EXPECT_TRUE(entries(dir.path()).empty()) << number;
    EXPECT_TRUE(eventually([&] { return processGone(gnuplot); })) << number;
    if (!processGone(gnuplot)) kill(gnuplot, SIGKILL);
  }
  // A gnuplot past --timeout is ended the same way.
  {
    ScratchDir dir;
    ScratchDir bin;
    writeFile(bin.file("gnuplot"), "#!/bin/sh\necho $$ > '" + bin.file("gnuplot.pid") + "'\nexec sleep 600\n");
    chmod(bin.file("gnuplot").c_str(), 0755);
    const pid_t pid = start(dir.path(), bin.path() + ":/usr/bin:/bin",
                            {programPath("firplot"), files->file("lowpass.rsp"), "--timeout", "1", "-o", "p.png"});
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_TRUE(entries(dir.path()).empty());
    const std::string gnuplotPid = readFile(bin.file("gnuplot.pid"));
    ASSERT_FALSE(gnuplotPid.empty());
    const pid_t gnuplot = std::stoi(gnuplotPid);
    EXPECT_TRUE(eventually([&] { return processGone(gnuplot); }));
    if (!processGone(gnuplot)) kill(gnuplot, SIGKILL);
  }
  // firexport, interrupted while it waits for its input.
  ScratchDir dir;
  ASSERT_EQ(mkfifo(dir.file("in.lst").c_str(), 0600), 0);
  const pid_t pid =
      start(dir.path(), "/usr/bin:/bin", {programPath("firexport"), "in.lst", "--format", "text", "-o", "out.txt"});
  // The FIFO opens for writing once firexport has it open for reading:
  // its handlers are in place then, and it waits in its read.
  int writer = -1;
  ASSERT_TRUE(eventually([&] { return (writer = open(dir.file("in.lst").c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
  close(writer);
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"in.lst"});
}

bool wholePng(const std::string& png) {
  return png.size() > 16 && png.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
         png.compare(png.size() - 8, 8, "IEND\xae\x42\x60\x82") == 0;
}

// With standard input, output or error closed, the picture is whole (and
// the temporary file never takes the closed descriptor's number); firexport
// with standard output closed reports that it cannot write it.
TEST_F(ToolOutput, ClosedStandardDescriptors) {
  for (const char* closing : {"<&-", ">&-", "2>&-"}) {
    ScratchDir dir;
    const ShellRun run = runShell(dir.path(), command(tools[1], "p.png").replace(0, 8, "$FIRPLOT") + " " + closing);
    EXPECT_EQ(run.exitCode, 0) << closing << run.err;
    EXPECT_TRUE(wholePng(readFile(dir.file("p.png")))) << closing;
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"p.png"}) << closing;
    const ShellRun exported = runShell(dir.path(), command(tools[0], "t.txt") + " " + closing);
    EXPECT_EQ(exported.exitCode, 0) << closing << exported.err;
    EXPECT_EQ(readFile(dir.file("t.txt")), plainOutput(tools[0])) << closing;
  }
  ScratchDir dir;
  const ShellRun closed = runShell(dir.path(), "$FIREXPORT '" + files->file("lowpass.cof") + "' --format text >&-");
  EXPECT_EQ(closed.exitCode, 1);
  EXPECT_EQ(closed.err, "firexport: cannot write standard output: Bad file descriptor\n");
}

// The processor time (user and system) of the children waited for so far.
[[maybe_unused]] double childrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// An endless input under a memory limit: one line and exit 2, quickly; a
// file over the limit set by --max-input is refused by name. "Quickly" is
// the processor time the tool takes, which a loaded machine does not
// stretch; the wall time only guards against a hang.
TEST_F(ToolOutput, InputIsBounded) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory needs more than the limit";
#else
  for (const Tool& tool : tools) {
    ScratchDir dir;
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBefore = childrenCpuSeconds();
    const ShellRun run = runShell(
        dir.path(), std::string("ulimit -v 200000 || exit 77\nexec ") + tool.variable + " /dev/zero " + tool.options);
    const double cpuSeconds = childrenCpuSeconds() - cpuBefore;
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (run.exitCode == 77) GTEST_SKIP() << "no memory limit here";
    EXPECT_EQ(run.exitCode, 2) << tool.name;
    EXPECT_EQ(run.err,
              std::string(tool.name) + ": /dev/zero: larger than 64 MiB, the limit of an input file (--max-input)\n");
    EXPECT_LT(cpuSeconds, 5.0) << tool.name;
    EXPECT_LT(seconds, 300.0) << tool.name;
    EXPECT_TRUE(entries(dir.path()).empty());

    // 40 MiB of blank records cost their own size, not an entry each.
    writeFile(dir.file("blank"), std::string(std::size_t{40} << 20, '\n'));
    const ShellRun blank = runShell(
        dir.path(), std::string("ulimit -v 200000 || exit 77\nexec ") + tool.variable + " blank " + tool.options);
    EXPECT_EQ(blank.exitCode, 2) << tool.name;
    EXPECT_EQ(blank.err,
              std::string(tool.name) + (tool.name == std::string("firexport") ? ": blank: no taps: the file is empty\n"
                                                                              : ": blank: no points to draw\n"));
    std::filesystem::remove(dir.file("blank"));

    writeFile(dir.file("big"), std::string((1 << 20) + 1, '\n'));
    const ShellRun big = runShell(
        dir.path(), std::string(tool.variable) + " big --max-input 1 " + tool.options + " -o out" + tool.ending);
    EXPECT_EQ(big.exitCode, 2) << tool.name;
    EXPECT_EQ(big.err, std::string(tool.name) + ": big: larger than 1 MiB, the limit of an input file (--max-input)\n");
  }
#endif
}

}  // namespace
