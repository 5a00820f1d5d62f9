#pragma once
// Running the tools through /bin/sh, for the tests that need what a shell
// gives: closed descriptors, device nodes, FIFOs, memory limits, a private
// mount namespace, or a gnuplot of the test's own on PATH.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/test_support.h"

struct ShellRun {
  std::string out;
  std::string err;
  int exitCode = -1;
};

// Runs `script` with /bin/sh in `workDir`. $FIREXPORT and $FIRPLOT name the
// built tools, $EXAMPLES the bundled answers files. The script itself and
// what the shell writes are kept outside `workDir`, so that the folder
// holds only what the tools leave there.
inline ShellRun runShell(const std::string& workDir, const std::string& script) {
  ScratchDir shell;
  writeFile(shell.file("script.sh"), "cd '" + workDir + "' || exit 125\nFIREXPORT='" + programPath("firexport") +
                                         "'\nFIRPLOT='" + programPath("firplot") + "'\nEXAMPLES='" +
                                         testDataPath("../examples") + "'\n" + script + "\n");
  const std::string command = "/bin/sh '" + shell.file("script.sh") + "' > '" + shell.file("out") + "' 2> '" +
                              shell.file("err") + "' < /dev/null";
  const int status = std::system(command.c_str());
  ShellRun run;
  run.out = readFile(shell.file("out"));
  run.err = readFile(shell.file("err"));
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}
