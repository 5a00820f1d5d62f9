/*
 * Starts a program in a child process, feeds its standard input through one pipe and collects its
 * output and error text through two others, then turns the way it ended into one exit code.
 * runProgram only packs its arguments into a RunSetting for runProgramWith, where the parent
 * serves the three pipes from a single poll loop; serving them one after another could leave
 * parent and child each waiting for the other. The remaining helpers make scratch folders, move
 * files as raw bytes and cut captured text into CR LF records.
 */
#include "tests/test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

std::string programPath(const std::string& name) { return std::string(PROGRAM_DIR) + "/" + name; }

std::string testDataPath(const std::string& name) { return std::string(TEST_SOURCE_DIR) + "/" + name; }

void resetChildProcess(unsigned long fileSizeLimit) {
  // Ignored signals stay ignored across exec; the test process ignores
  // SIGPIPE, and a program must not inherit that.
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  if (fileSizeLimit != 0) {
    // Soft and hard limit are equal, so a program without privileges cannot raise its limit again.
    struct rlimit limit {
      fileSizeLimit, fileSizeLimit
    };
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
  }
}

ProgramRun runProgram(const std::string& program, const std::string& workDir, const std::string& input,
                      const std::vector<std::string>& args, unsigned long fileSizeLimit) {
  RunSetting setting;
  setting.args = args;
  setting.fileSizeLimit = fileSizeLimit;
  return runProgramWith(program, workDir, input, setting);
}

namespace {

// A copy of a built program that a user without root's privileges can run:
// the build folder may lie under a folder only root can enter (a clone under
// a mode-0700 folder such as /root or what mktemp -d makes). The copy lives
// in a folder of its own under /tmp, both open to everyone for reading and
// running, and goes with the object.
class StagedProgram {
 public:
  explicit StagedProgram(const std::string& program) {
    char templ[] = "/tmp/fdstage.XXXXXX";
    const char* made = mkdtemp(templ);
    if (made == nullptr) throw std::runtime_error("mkdtemp");
    folder_ = made;
    path_ = folder_ + "/" + program;
    std::error_code ec;
    std::filesystem::copy_file(programPath(program), path_, ec);
    // mkdtemp makes the folder with mode 0700, so it has to be opened as well as the program.
    if (ec || chmod(path_.c_str(), 0755) != 0 || chmod(folder_.c_str(), 0755) != 0) {
      // A constructor that throws gets no destructor call, so the folder must go here.
      std::filesystem::remove_all(folder_, ec);
      throw std::runtime_error("cannot stage " + program + " in " + folder_);
    }
  }
  ~StagedProgram() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  StagedProgram(const StagedProgram&) = delete;
  StagedProgram& operator=(const StagedProgram&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string folder_, path_;
};

// What a child that cannot start the program says on its standard error
// before its exit code.
void childFailure(const char* text) {
  // Written straight to the descriptor: _exit flushes no stdio buffer, so text held in one would
  // be lost.
  const ssize_t written = write(2, text, std::strlen(text));
  (void)written;
}

}  // namespace

ProgramRun runProgramWith(const std::string& program, const std::string& workDir, const std::string& input,
                          const RunSetting& setting) {
  const std::vector<std::string>& args = setting.args;
  const bool dropPrivileges = setting.unprivileged && geteuid() == 0;
  // Staged before the fork and held until this function returns, so the copy is still there while
  // the child runs.
  std::unique_ptr<StagedProgram> staged;
  if (dropPrivileges) staged = std::make_unique<StagedProgram>(program);
  const std::string path = staged ? staged->path() : programPath(program);
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe)) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    // The child must drop its own copy of inPipe[1] too, or its standard input would never reach
    // end of file.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    // Entered before the input file is opened, so a relative inputFile is looked up in workDir.
    if (chdir(workDir.c_str()) != 0) {
      childFailure("test harness: cannot enter the work folder\n");
      _exit(126);
    }
    if (!setting.inputFile.empty()) {
      const int file = open(setting.inputFile.c_str(), O_RDONLY);
      if (file < 0 || dup2(file, 0) < 0) {
        childFailure("test harness: cannot open the input file\n");
        _exit(126);
      }
      close(file);
    }
    if (dropPrivileges) {
      // Groups go first: once setuid has given up root, the process may no longer change them.
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
        childFailure("test harness: cannot become user 65534\n");
        _exit(125);
      }
    }
    resetChildProcess(setting.fileSizeLimit);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    childFailure("test harness: cannot start the program\n");
    _exit(127);
  }
  // With these ends left open in the parent, the reads below would never see end of file.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  // A program may exit without reading all its input; the write then fails with EPIPE instead of
  // ending the test process.
  signal(SIGPIPE, SIG_IGN);
  ProgramRun run;
  size_t written = 0;
  int inFd = inPipe[1];
  // Closing the pipe at once gives the program end of file on its first read.
  if (input.empty() || !setting.inputFile.empty()) {
    close(inFd);
    inFd = -1;
  } else {
    // Input larger than the pipe's free space is then written in parts, and the loop gets back to
    // draining the outputs in between.
    fcntl(inFd, F_SETFL, O_NONBLOCK);
  }
  bool outOpen = true, errOpen = true;
  char buf[65536];
  while (outOpen || errOpen) {
    struct pollfd fds[3];
    int n = 0;
    int outIx = -1, errIx = -1, inIx = -1;
    if (outOpen) {
      fds[n] = {outPipe[0], POLLIN, 0};
      outIx = n++;
    }
    if (errOpen) {
      fds[n] = {errPipe[0], POLLIN, 0};
      errIx = n++;
    }
    if (inFd >= 0) {
      fds[n] = {inFd, POLLOUT, 0};
      inIx = n++;
    }
    // The time starts anew at each poll, so it limits one silence and not the whole run.
    int ready = poll(fds, n, hungProgramMilliseconds);
    if (ready < 0 && errno == EINTR) continue;
    // Leaves outOpen or errOpen set, which is what tells the code after the loop to kill the
    // child.
    if (ready <= 0) break;
    if (inIx >= 0 && (fds[inIx].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t w = write(inFd, input.data() + written, input.size() - written);
      if (w > 0) written += static_cast<size_t>(w);
      // An error such as EPIPE counts as all written, so that the pipe is closed and polled no
      // more.
      if (w < 0 && errno != EAGAIN) written = input.size();
      if (written >= input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
    // POLLHUP may come without POLLIN; the read then returns 0, which marks the stream as ended.
    if (outIx >= 0 && (fds[outIx].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t r = read(outPipe[0], buf, sizeof buf);
      if (r > 0)
        run.out.append(buf, static_cast<size_t>(r));
      else
        outOpen = false;
    }
    if (errIx >= 0 && (fds[errIx].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t r = read(errPipe[0], buf, sizeof buf);
      if (r > 0)
        run.err.append(buf, static_cast<size_t>(r));
      else
        errOpen = false;
    }
  }
  if (inFd >= 0) close(inFd);
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  // Must come before waitpid, which would otherwise wait for a hung program without end.
  if (outOpen || errOpen) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  // Death by signal is reported as a shell does: SIGKILL, number 9, gives 137.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

ScratchDir::ScratchDir() {
  char templ[] = "/tmp/fdtest.XXXXXX";
  char* p = mkdtemp(templ);
  if (!p) throw std::runtime_error("mkdtemp");
  path_ = p;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::string& path) {
  // A file that cannot be opened gives an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

bool fileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string crlf(const std::string& text) {
  std::string r;
  for (char c : text) {
    // A CR already before the LF is not noticed: "a\r\n" would become "a\r\r\n", so the text must
    // have plain line ends.
    if (c == '\n') r += '\r';
    r += c;
  }
  return r;
}

std::string lines(const std::vector<std::string>& answers) {
  std::string text;
  for (const std::string& answer : answers) text += answer + "\n";
  return text;
}

std::vector<std::string> splitRecords(const std::string& text) {
  std::vector<std::string> records;
  std::size_t start = 0;
  // "a\r\n\r\nb" gives "a", "" and "b"; a final CR LF adds no empty record.
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    records.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) records.push_back(text.substr(start));
  return records;
}

std::vector<std::string> fileRecords(const std::string& path) {
  const std::string text = readFile(path);
  if (!text.empty() && !text.ends_with("\r\n")) throw std::runtime_error(path + ": text after the last CR LF");
  return splitRecords(text);
}

std::vector<std::string> deviationLines(const std::string& console) {
  std::vector<std::string> found;
  for (const std::string& record : splitRecords(console)) {
    const std::size_t at = record.find("DEVIATION =");
    // Prompt text standing before the words in the same record is cut off.
    if (at != std::string::npos) found.push_back(record.substr(at));
  }
  return found;
}
