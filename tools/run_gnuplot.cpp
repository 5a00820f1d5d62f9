/*
 * Runs gnuplot as a child process, feeding it the script through one pipe while taking the picture
 * and the messages from two others. A single poll loop serves the three, since either process
 * could otherwise block on a full pipe while the other waits. A fourth pipe tells a failed exec
 * from a failure of gnuplot itself. One deadline covers both the transfer and the wait for the
 * child's end, and a child still unreaped when the run fails or times out is killed and reaped
 * before returning.
 */
#include "tools/run_gnuplot.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/interruption.h"

namespace filterdesign::detail {

namespace {

// Messages beyond this many bytes are still read but dropped, so that a talkative gnuplot never
// stalls on a full pipe.
constexpr std::size_t messageLimit = 65536;

// The monotonic clock keeps the deadline in place when the system time is changed.
long long nowMilliseconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Resetting the number to -1 lets closeAll run after any mixture of earlier closes without closing
// a reused descriptor.
void closeIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// In the child: `fd` moved to a number above 2, so that no dup2 onto 0, 1
// or 2 can overwrite it before it is used.
int above2(int fd) {
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (moved < 0) _exit(126);
  return moved;
}

// Leaves through _exit on failure, so that output buffers copied from the parent are not flushed a
// second time.
[[noreturn]] void runChild(int script, int picture, int messages, int execReport, const std::string& title) {
  resetSignalsInChild();
  script = above2(script);
  picture = above2(picture);
  messages = above2(messages);
  execReport = above2(execReport);
  // dup2 clears close-on-exec on 0, 1 and 2, while the copies above 2 keep it. A successful exec
  // thus closes execReport, and the parent reads end of file from it.
  if (dup2(script, 0) < 0 || dup2(picture, 1) < 0 || dup2(messages, 2) < 0) _exit(126);
  // A picture terminal needs no display; the variables are dropped so that
  // none is ever chosen.
  unsetenv("DISPLAY");
  unsetenv("GNUTERM");
  const char* argv[] = {"gnuplot", "-d", "-c", "/dev/stdin", title.c_str(), nullptr};
  execvp("gnuplot", const_cast<char* const*>(argv));
  const int failure = errno;
  [[maybe_unused]] const ssize_t written = write(execReport, &failure, sizeof failure);
  _exit(127);
}

// Reaps the child, if it has ended, and forgets it in the same step, so
// that an interruption never kills a process that took its number.
bool reaped(pid_t pid, int options, int& status) {
  InterruptionsHeld held;
  pid_t got;
  do got = waitpid(pid, &status, options);
  while (got < 0 && errno == EINTR);
  if (got == pid || got < 0) {
    // In a wait status the exit code sits in the second byte, so WIFEXITED holds and WEXITSTATUS
    // gives 255.
    if (got < 0) status = 255 << 8;  // lost: taken as a failure (exit status 255)
    registerChild(0);
    return true;
  }
  return false;
}

// Waits for the child until `deadline`; false when it is still running then.
bool waitUntil(pid_t pid, long long deadline, int& status) {
  for (;;) {
    // Looked at before the clock, so a child that has already ended counts as finished even if the
    // deadline has just passed.
    if (reaped(pid, WNOHANG, status)) return true;
    if (nowMilliseconds() >= deadline) return false;
    poll(nullptr, 0, 10);
  }
}

void endChild(pid_t pid) {
  // The child must not have been reaped yet: until then its number cannot belong to another
  // process. SIGKILL cannot be caught or ignored, which is why the wait after it has no time
  // limit.
  kill(pid, SIGKILL);
  int status = 0;
  reaped(pid, 0, status);
}

}  // namespace

std::string firstGnuplotMessage(std::string_view messages) {
  std::string_view chosen;
  for (std::size_t start = 0; start < messages.size();) {
    std::size_t end = messages.find('\n', start);
    if (end == std::string_view::npos) end = messages.size();
    const std::string_view line = messages.substr(start, end - start);
    start = end + 1;
    // Also passes over lines holding nothing but the "^" that points at an error position.
    if (line.find_first_not_of(" \t\r^") == std::string_view::npos) continue;
    if (line.find("\" line ") != std::string_view::npos) {
      chosen = line;
      break;
    }
    if (chosen.empty()) chosen = line;
  }
  std::string text;
  for (const char c : chosen) text += (c >= ' ' && c <= '~') ? c : '?';
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

bool runGnuplot(std::string_view script, const std::string& title, int timeoutSeconds, const PictureSink& sink,
                std::string& messages, std::string& error) {
  int scriptPipe[2] = {-1, -1};
  int picturePipe[2] = {-1, -1};
  int messagePipe[2] = {-1, -1};
  int execPipe[2] = {-1, -1};  // reports a failed exec: closed unread when exec works
  auto closeAll = [&] {
    for (int* pipe : {scriptPipe, picturePipe, messagePipe, execPipe}) {
      closeIfOpen(pipe[0]);
      closeIfOpen(pipe[1]);
    }
  };
  // Close-on-exec matters for the script's write end: if gnuplot inherited it, its own copy would
  // keep end of file from ever reaching its standard input.
  if (pipe2(scriptPipe, O_CLOEXEC) != 0 || pipe2(picturePipe, O_CLOEXEC) != 0 || pipe2(messagePipe, O_CLOEXEC) != 0 ||
      pipe2(execPipe, O_CLOEXEC) != 0) {
    error = std::string("cannot run gnuplot: ") + std::strerror(errno);
    closeAll();
    return false;
  }
  pid_t pid;
  {
    // Interruptions are held from the fork until the child is registered, so none falls while a
    // child exists that is not yet known.
    InterruptionsHeld held;
    pid = fork();
    if (pid == 0) runChild(scriptPipe[0], picturePipe[1], messagePipe[1], execPipe[1], title);
    if (pid > 0) registerChild(pid);
  }
  if (pid < 0) {
    error = std::string("cannot run gnuplot: ") + std::strerror(errno);
    closeAll();
    return false;
  }
  // The parent gives up the child's ends. Had it kept the write ends, the reads below would never
  // see end of file and the loop would run into the deadline.
  closeIfOpen(scriptPipe[0]);
  closeIfOpen(picturePipe[1]);
  closeIfOpen(messagePipe[1]);
  closeIfOpen(execPipe[1]);
  // A blocking write of a script larger than the pipe could wait on gnuplot while gnuplot waits
  // for its picture to be read.
  fcntl(scriptPipe[1], F_SETFL, O_NONBLOCK);

  const long long deadline = nowMilliseconds() + static_cast<long long>(timeoutSeconds) * 1000;
  bool ok = true;
  bool timedOut = false;
  std::size_t scriptWritten = 0;
  char buffer[65536];
  // Ends when both outputs have reached end of file; an unfinished script does not keep it going.
  while (picturePipe[0] >= 0 || messagePipe[0] >= 0) {
    struct pollfd fds[3];
    nfds_t count = 0;
    int pictureAt = -1, messageAt = -1, scriptAt = -1;
    // The set is rebuilt each round from the pipes still open; an index of -1 marks one that is
    // closed.
    if (picturePipe[0] >= 0) fds[pictureAt = static_cast<int>(count++)] = {picturePipe[0], POLLIN, 0};
    if (messagePipe[0] >= 0) fds[messageAt = static_cast<int>(count++)] = {messagePipe[0], POLLIN, 0};
    if (scriptPipe[1] >= 0) fds[scriptAt = static_cast<int>(count++)] = {scriptPipe[1], POLLOUT, 0};
    const long long left = deadline - nowMilliseconds();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    const int ready = poll(fds, count, static_cast<int>(left < 1000 ? left : 1000));
    if (ready < 0 && errno != EINTR) {
      error = std::string("cannot run gnuplot: ") + std::strerror(errno);
      ok = false;
      break;
    }
    if (ready <= 0) continue;
    // Any event counts, not only POLLOUT: when the reader has gone poll reports an error, and the
    // write must be tried for the pipe to be closed.
    if (scriptAt >= 0 && fds[scriptAt].revents != 0) {
      const ssize_t written = write(scriptPipe[1], script.data() + scriptWritten, script.size() - scriptWritten);
      if (written > 0) scriptWritten += static_cast<std::size_t>(written);
      // gnuplot may end before reading the whole script (EPIPE); its exit
      // status then says what happened.
      if ((written < 0 && errno != EAGAIN && errno != EINTR) || scriptWritten == script.size()) {
        // Closing this end is what tells gnuplot that the script is complete.
        closeIfOpen(scriptPipe[1]);
      }
    }
    if (pictureAt >= 0 && fds[pictureAt].revents != 0) {
      const ssize_t got = read(picturePipe[0], buffer, sizeof buffer);
      if (got > 0) {
        // No message is set here when the sink refuses a piece, so the sink must fill in error
        // itself.
        if (!sink(std::string_view(buffer, static_cast<std::size_t>(got)), error)) {
          ok = false;
          break;
        }
      } else if (got == 0 || errno != EINTR) {
        closeIfOpen(picturePipe[0]);
      }
    }
    if (messageAt >= 0 && fds[messageAt].revents != 0) {
      const ssize_t got = read(messagePipe[0], buffer, sizeof buffer);
      if (got > 0) {
        // With 65000 bytes held and 1000 read, 536 are added and the rest dropped.
        const auto room = messageLimit - std::min(messageLimit, messages.size());
        messages.append(buffer, std::min(room, static_cast<std::size_t>(got)));
      } else if (got == 0 || errno != EINTR) {
        closeIfOpen(messagePipe[0]);
      }
    }
  }

  int status = 0;
  // Closed outputs do not mean the process has ended, so the wait goes on with what is left of the
  // same deadline.
  if (ok && !timedOut && !waitUntil(pid, deadline, status)) timedOut = true;
  if (!ok || timedOut) endChild(pid);
  int execFailure = 0;
  ssize_t got = 0;
  if (ok && !timedOut) {
    // Cannot hang: the child has ended and the parent closed its own write end. A failed exec left
    // one whole int here; otherwise the read gives 0.
    do got = read(execPipe[0], &execFailure, sizeof execFailure);
    while (got < 0 && errno == EINTR);
  }
  closeAll();
  if (!ok) return false;
  if (timedOut) {
    error = "gnuplot did not finish within " + std::to_string(timeoutSeconds) +
            " s and was ended (--timeout sets the limit)";
    return false;
  }
  // Tested before the exit status, because a failed exec also ends with status 127, which would
  // hide the real reason.
  if (got == static_cast<ssize_t>(sizeof execFailure)) {
    error = std::string("cannot run gnuplot (install gnuplot-nox): ") + std::strerror(execFailure);
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    const std::string message = firstGnuplotMessage(messages);
    if (!message.empty()) {
      error = "gnuplot: " + message;
    } else {
      error = WIFEXITED(status) ? "gnuplot failed with exit status " + std::to_string(WEXITSTATUS(status))
                                : "gnuplot ended by signal " + std::to_string(WTERMSIG(status));
    }
    return false;
  }
  return true;
}

}  // namespace filterdesign::detail
