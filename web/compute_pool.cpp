#include "web/compute_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "web/api_routes.h"

extern char** environ;

namespace firdesign_web {

namespace {

using Clock = std::chrono::steady_clock;

// The most a child may write: the answer of the longest design is a few
// megabytes.
constexpr std::size_t largestAnswer = 64u << 20;

std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

// The environment of a child: the server's, with the exact path's sweeps
// on the child's own thread (FIRDESIGN_THREADS=1) unless the caller chose
// a count, so that the worker count bounds the cores in use.
std::vector<std::string> childEnvironment() {
  std::vector<std::string> entries;
  bool threadsSet = false;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
    threadsSet = threadsSet || std::strncmp(*entry, "FIRDESIGN_THREADS=", 18) == 0;
  }
  if (!threadsSet) entries.emplace_back("FIRDESIGN_THREADS=1");
  return entries;
}

class Descriptor {
 public:
  Descriptor() = default;
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int& get() { return fd_; }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace

ComputePool::ComputePool(int workers, double timeLimit) : workers_(workers), timeLimit_(timeLimit) {}

bool ComputePool::acquire() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (stopping_) return false;
  if (running_ >= workers_ && waiting_ >= workers_) return false;
  ++waiting_;
  const auto deadline = Clock::now() + std::chrono::duration<double>(timeLimit_);
  const bool free = freed_.wait_until(lock, deadline, [&] { return stopping_ || running_ < workers_; });
  --waiting_;
  if (!free || stopping_) return false;
  ++running_;
  return true;
}

void ComputePool::release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --running_;
  }
  freed_.notify_one();
}

void ComputePool::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    for (const pid_t child : children_) kill(child, SIGKILL);
  }
  freed_.notify_all();
}

Answer ComputePool::run(std::string_view route, std::string_view body) {
  if (!acquire()) {
    return errorAnswer(503, "the server is busy with other designs: try again in a moment", "");
  }
  Answer answer = runChild(route, body);
  release();
  return answer;
}

Answer ComputePool::runChild(std::string_view route, std::string_view body) {
  Descriptor toChild[2], fromChild[2];
  int in[2], out[2];
  // Close-on-exec, so that a child started by another thread at the same
  // moment holds no end of these pipes and each end's closing is seen.
  if (pipe2(in, O_CLOEXEC) != 0) return errorAnswer(500, "cannot start a design: no pipe", "");
  toChild[0].get() = in[0], toChild[1].get() = in[1];
  if (pipe2(out, O_CLOEXEC) != 0) return errorAnswer(500, "cannot start a design: no pipe", "");
  fromChild[0].get() = out[0], fromChild[1].get() = out[1];

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // Nothing else of the server's (its listening socket, its clients'
  // connections) goes to the child.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // The child starts with the default signal mask and actions, not the
  // server's (which blocks SIGINT and SIGTERM for its signal thread).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> environment = childEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char program[] = "/proc/self/exe";
  char option[] = "--compute";
  char* argv[] = {program, option, nullptr};

  pid_t child = -1;
  int spawned = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    spawned = stopping_ ? ECANCELED : posix_spawn(&child, program, &actions, &attributes, argv, envp.data());
    if (spawned == 0) children_.insert(child);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return errorAnswer(spawned == ECANCELED ? 503 : 500, "cannot start a design", "");
  toChild[0].reset();
  fromChild[1].reset();

  const std::string input = std::string(route) + "\n" + std::string(body);
  std::size_t sent = 0;
  std::string output;
  bool overflow = false;
  fcntl(toChild[1].get(), F_SETFL, O_NONBLOCK);
  const auto deadline = Clock::now() + std::chrono::duration<double>(timeLimit_);
  bool timedOut = false;
  for (;;) {
    pollfd fds[2] = {{fromChild[0].get(), POLLIN, 0}, {toChild[1].get(), POLLOUT, 0}};
    const nfds_t count = toChild[1].get() >= 0 ? 2 : 1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    const int ready = poll(fds, count, static_cast<int>(left < 1000 ? left : 1000));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    if (count == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(toChild[1].get(), input.data() + sent, input.size() - sent);
      if (n > 0) sent += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN && errno != EINTR) sent = input.size();
      if (sent == input.size()) toChild[1].reset();
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[65536];
      const ssize_t n = read(fromChild[0].get(), buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0 && errno != EINTR && errno != EAGAIN) break;
      if (n > 0) {
        output.append(buffer, static_cast<std::size_t>(n));
        if (output.size() > largestAnswer) {
          overflow = true;
          break;
        }
      }
    }
  }
  if (timedOut || overflow) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  bool stopped = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    children_.erase(child);
    stopped = stopping_;
  }
  if (stopped) return errorAnswer(503, "the server is stopping", "");
  if (timedOut) {
    return errorAnswer(503,
                       "the design ran past the time limit of " + secondsText(timeLimit_) +
                           " s and was abandoned: try a shorter filter or fewer bands",
                       "");
  }
  if (overflow) return errorAnswer(500, "the answer of the design is too large", "");
  const std::size_t first = output.find('\n');
  const std::size_t second = first == std::string::npos ? first : output.find('\n', first + 1);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || second == std::string::npos) {
    return errorAnswer(500, "the design process ended abnormally", "");
  }
  Answer answer;
  answer.status = std::atoi(output.substr(0, first).c_str());
  answer.contentType = output.substr(first + 1, second - first - 1);
  answer.body = output.substr(second + 1);
  return answer;
}

int runComputeChild() {
  // A design never outlives its server: should the server end (killed, or
  // stopped by a sanitizer's report) the kernel kills the design too, so
  // that no orphan goes on computing or holds the server's output open.
  // A server gone before this call leaves the design to init: it ends at once.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() == 1) return 1;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // However large the request, one design holds at most 4 GiB: past it an
  // allocation fails and the design ends as OutOfMemory, not the machine.
  // (The sanitizers reserve far more address space than they use, so
  // their builds go without the cap.)
  const rlim_t cap = rlim_t{4} << 30;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > cap)) {
    limit.rlim_cur = cap;
    setrlimit(RLIMIT_AS, &limit);
  }
#endif
  std::string input;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    input.append(buffer, static_cast<std::size_t>(n));
    if (input.size() > (1u << 20)) return 1;
  }
  const std::size_t end = input.find('\n');
  if (end == std::string::npos) return 1;
  const Answer answer = computeAnswer(input.substr(0, end), std::string_view(input).substr(end + 1));
  const std::string output = std::to_string(answer.status) + "\n" + answer.contentType + "\n" + answer.body;
  std::size_t sent = 0;
  while (sent < output.size()) {
    const ssize_t n = write(1, output.data() + sent, output.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 1;
    sent += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace firdesign_web
