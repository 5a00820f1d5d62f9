#pragma once
// What the tools do when SIGINT, SIGTERM or SIGHUP arrives: remove the
// temporary file being written, end the gnuplot being run, and exit with
// 128 + the signal's number. A signal ignored when the tool started (as
// nohup leaves SIGHUP) stays ignored.
#include <sys/types.h>

#include <csignal>

namespace filterdesign::detail {

// Installs the handlers; called once, first thing in main.
void handleInterruptions();

// Holds the three signals back while a temporary file or a child is
// created and registered, so that none arrives between the two steps.
class InterruptionsHeld {
 public:
  InterruptionsHeld();
  ~InterruptionsHeld();
  InterruptionsHeld(const InterruptionsHeld&) = delete;
  InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

 private:
  sigset_t previous_;
};

// The temporary file an interruption removes (nullptr: none). The text must
// stay valid until it is cleared.
void registerTemporaryFile(const char* path);
// The child an interruption kills (0: none).
void registerChild(pid_t pid);

// In a forked child before exec: the three signals back to their default
// actions and no longer held, SIGPIPE to its default action.
void resetSignalsInChild();

}  // namespace filterdesign::detail
