#include "tools/run_gnuplot.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/tool_files.h"

namespace filterdesign::detail {

bool runGnuplot(std::string_view script, const std::string& title, int pictureFd, std::string& error) {
  int scriptPipe[2];
  int execPipe[2];  // reports a failed exec: closed unread when exec works
  if (pipe2(scriptPipe, O_CLOEXEC) != 0 || pipe2(execPipe, O_CLOEXEC) != 0) {
    error = std::string("cannot run gnuplot: ") + std::strerror(errno);
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("cannot run gnuplot: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    dup2(scriptPipe[0], 0);
    dup2(pictureFd, 1);
    // A picture terminal needs no display; the variables are dropped so that
    // none is ever chosen.
    unsetenv("DISPLAY");
    unsetenv("GNUTERM");
    const char* argv[] = {"gnuplot", "-d", "-c", "/dev/stdin", title.c_str(), nullptr};
    execvp("gnuplot", const_cast<char* const*>(argv));
    const int failure = errno;
    [[maybe_unused]] const ssize_t written = write(execPipe[1], &failure, sizeof failure);
    _exit(127);
  }
  close(scriptPipe[0]);
  close(execPipe[1]);

  // gnuplot may end before reading the whole script; the write then fails
  // with EPIPE instead of ending this program.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  writeAll(scriptPipe[1], script);
  close(scriptPipe[1]);
  sigaction(SIGPIPE, &previous, nullptr);

  int execFailure = 0;
  ssize_t got;
  do got = read(execPipe[0], &execFailure, sizeof execFailure);
  while (got < 0 && errno == EINTR);
  close(execPipe[0]);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      error = std::string("cannot wait for gnuplot: ") + std::strerror(errno);
      return false;
    }
  }
  if (got == static_cast<ssize_t>(sizeof execFailure)) {
    error = std::string("cannot run gnuplot (install gnuplot-nox): ") + std::strerror(execFailure);
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = WIFEXITED(status) ? "gnuplot failed with exit status " + std::to_string(WEXITSTATUS(status))
                              : "gnuplot ended by signal " + std::to_string(WTERMSIG(status));
    return false;
  }
  return true;
}

}  // namespace filterdesign::detail
