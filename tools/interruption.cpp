/*
 * On a signal, kills the registered child, unlinks the registered temporary file and exits, using
 * only calls that POSIX permits in a handler. The handler shares the two registrations with the
 * normal flow, so they should be changed while an InterruptionsHeld is alive.
 */
#include "tools/interruption.h"

#include <signal.h>
#include <unistd.h>

namespace filterdesign::detail {

namespace {

constexpr int interruptions[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler; written only while the signals are held.
const char* volatile temporaryPath = nullptr;
volatile pid_t childPid = 0;

void onInterruption(int number) {
  if (childPid > 0) kill(childPid, SIGKILL);
  if (temporaryPath != nullptr) unlink(temporaryPath);
  _exit(128 + number);
}

sigset_t interruptionSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : interruptions) sigaddset(&set, number);
  return set;
}

}  // namespace

void handleInterruptions() {
  for (const int number : interruptions) {
    struct sigaction previous {};
    if (sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onInterruption;
    action.sa_mask = interruptionSet();
    sigaction(number, &action, nullptr);
  }
}

InterruptionsHeld::InterruptionsHeld() {
  const sigset_t set = interruptionSet();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

// Restores the mask found on entry instead of unblocking, so an inner hold does not end an outer
// one.
InterruptionsHeld::~InterruptionsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void registerTemporaryFile(const char* path) { temporaryPath = path; }

void registerChild(pid_t pid) { childPid = pid; }

void resetSignalsInChild() {
  for (const int number : interruptions) {
    struct sigaction previous {};
    if (sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == onInterruption) {
      // Must precede the unblocking below: a signal held until then would otherwise run the
      // handler in the child and delete the parent's temporary file.
      std::signal(number, SIG_DFL);
    }
  }
  std::signal(SIGPIPE, SIG_DFL);
  const sigset_t set = interruptionSet();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace filterdesign::detail
