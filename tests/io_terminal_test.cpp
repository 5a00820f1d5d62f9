// The console when standard input and output are both a terminal: one line
// state shared by reads and writes. The probe runs on a pseudo-terminal with
// ONLCR cleared, so the screen bytes are the program's own plus the echo of
// what is typed; each answer is sent only after its prompt has arrived.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/io_expected.h"
#include "tests/test_support.h"

using namespace filterdesign::detail;

namespace {

class Terminal {
 public:
  Terminal(const ScratchDir& dir, const std::vector<std::string>& commands) {
    termios settings{};
    settings.c_iflag = ICRNL;
    settings.c_oflag = OPOST;  // ONLCR clear
    settings.c_cflag = CS8 | CREAD | CLOCAL;
    settings.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
    settings.c_cc[VEOF] = 4;
    settings.c_cc[VERASE] = 0x7f;
    settings.c_cc[VKILL] = 0x15;
    settings.c_cc[VINTR] = 3;
    settings.c_cc[VQUIT] = 0x1c;
    settings.c_cc[VMIN] = 1;
    cfsetispeed(&settings, B38400);
    cfsetospeed(&settings, B38400);
    winsize size{24, 80, 0, 0};
    std::string path = programPath("io_probe");
    pid_ = forkpty(&master_, nullptr, &settings, &size);
    if (pid_ == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      std::vector<char*> argv{const_cast<char*>(path.c_str())};
      for (const std::string& c : commands) argv.push_back(const_cast<char*>(c.c_str()));
      argv.push_back(nullptr);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
  }
  ~Terminal() {
    if (pid_ > 0 && !finished_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool started() const { return pid_ > 0; }

  // Reads the screen until it ends with `text`; false if the program ends or
  // falls silent for good without showing it.
  bool waitFor(const std::string& text) {
    while (!endsWith(text)) {
      if (!readSome()) return false;
    }
    return true;
  }
  void type(const std::string& text) { (void)!write(master_, text.data(), text.size()); }

  // Reads to the end of the program's output (the terminal closed); its
  // exit code.
  int finish() {
    while (readSome()) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    finished_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& screen() const { return screen_; }

 private:
  bool endsWith(const std::string& text) const {
    return screen_.size() >= text.size() && screen_.compare(screen_.size() - text.size(), text.size(), text) == 0;
  }
  bool readSome() {
    pollfd p{master_, POLLIN, 0};
    int ready;
    while ((ready = poll(&p, 1, hungProgramMilliseconds)) < 0 && errno == EINTR) {
    }
    if (ready <= 0) return false;
    char buffer[4096];
    ssize_t n;
    while ((n = read(master_, buffer, sizeof buffer)) < 0 && errno == EINTR) {
    }
    if (n <= 0) return false;  // EIO once the program has closed the terminal
    screen_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool finished_ = false;
  std::string screen_;
};

TEST(TerminalConsole, SharedLineStateOnTheScreen) {
  ScratchDir dir;
  Terminal terminal(dir, {"putn:-1: ENTER NAME: ", "reada:10", "put:-1: NUMBER", "read:i",
                          "open:6:new:", "put:6:listing", "put:-1: DONE"});
  ASSERT_TRUE(terminal.started());
  // A prompt ending in "\": the answer is typed after it.
  ASSERT_TRUE(terminal.waitFor("ENTER NAME: "));
  terminal.type("abc\n");
  // A prompt without "\": the read ends its line first.
  ASSERT_TRUE(terminal.waitFor("NUMBER\r\n"));
  terminal.type("42\n");
  // The blank-name prompt leaves the line continued, like a "\" prompt.
  ASSERT_TRUE(terminal.waitFor("UNIT 6? "));
  terminal.type("  t.lst\n");
  EXPECT_EQ(terminal.finish(), 0);
  EXPECT_EQ(terminal.screen(),
            "ENTER NAME: abc\n[abc       ]\r\nNUMBER\r\n42\n42\r\n"
            "File name missing or blank - please enter file name\r\nUNIT 6?   t.lst\nDONE\r\n");
  EXPECT_EQ(readFile(dir.file("t.lst")), "listing\r\n");
}

TEST(TerminalConsole, StopRightAfterAnAnswer) {
  ScratchDir dir;
  Terminal terminal(dir, {"putn:-1: CREATE FILE? ", "reada:1:(A):quiet", "stop"});
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitFor("CREATE FILE? "));
  terminal.type("n\n");
  EXPECT_EQ(terminal.finish(), 0);
  // The read has ended the line: no CR LF before the message, none after.
  EXPECT_EQ(terminal.screen(), "CREATE FILE? n\nStop - Program terminated.\r\n");
}

TEST(TerminalConsole, EndOfInputReportFollowsThePrompt) {
  ScratchDir dir;
  Terminal terminal(dir, {"put:-1: VALUE", "read:i"});
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitFor("VALUE\r\n"));
  terminal.type("\x04");
  EXPECT_EQ(terminal.finish(), 1);
  EXPECT_EQ(terminal.screen(), "VALUE\r\n" + expectedIoReport(6501, "READ", "CON"));
}

}  // namespace
