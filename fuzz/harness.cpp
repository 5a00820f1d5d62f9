#include "fuzz/harness.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cfenv>
#include <cstdio>
#include <cstdlib>

#include "io/arithmetic_traps.h"
#include "io/console_input.h"
#include "io/process_end.h"
#include "io/reports.h"
#include "io/unit_table.h"
#include "io/units.h"

using namespace filterdesign::detail;

namespace {

int inputFile = -1;
int outputFile = -1;
std::string report;
// The console's input line state while it is kept apart from the output's.
IoUnit separateReadState;

int memoryFile(const char* name) {
  int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  return fd;
}

}  // namespace

// The harnesses' end of a program: the units are closed as at a real end,
// and the run unwinds back to runUntilEnd.
void filterdesign::detail::endProcess(int exitCode, std::string_view text) {
  report.assign(text);
  if (report.rfind("\r\nrun-time error M", 0) == 0) {
    std::fprintf(stderr, "finding: the text runtime raised a math report:%s", report.c_str());
    std::abort();
  }
  closeEveryUnit();
  reportInProgress = false;
  throw ProgramEnded{exitCode};
}

void startHarness() {
  static char name[] = "harness";
  static char* argv[] = {name, nullptr};
  inputFile = memoryFile("console-input");
  outputFile = memoryFile("console-output");
  startRuntime(1, argv);
  // The traps are on only while a run is under way: the fuzzer's own
  // arithmetic between runs must not raise them.
  disableTraps();
}

void enableTraps() {
  std::feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(trappedExceptions);
}

void disableTraps() {
  fedisableexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
}

void beginRun(std::string_view input, bool sharedLineState) {
  report.clear();
  if (ftruncate(inputFile, 0) != 0 ||
      (!input.empty() && pwrite(inputFile, input.data(), input.size(), 0) != static_cast<ssize_t>(input.size())) ||
      lseek(inputFile, 0, SEEK_SET) != 0) {
    std::perror("console input");
    std::abort();
  }
  useConsoleInput(inputFile);
  // Standard output is the output memory file, emptied (set again each run:
  // the fuzzer may close standard output after the start).
  if (ftruncate(outputFile, 0) != 0 || lseek(outputFile, 0, SEEK_SET) != 0 || dup2(outputFile, 1) != 1) {
    std::perror("console output");
    std::abort();
  }
  consoleUnit.lineOpen = false;
  consoleUnit.continueLine = false;
  separateReadState.lineOpen = false;
  separateReadState.continueLine = false;
  consoleReadState = sharedLineState ? &consoleUnit : &separateReadState;
}

bool closeUnitsAtEnd() {
  return runUntilEnd([] { closeAllUnits(); });
}

const std::string& lastReport() { return report; }

std::string ioReport(int condition, std::string_view statement, std::string_view name) {
  char number[16];
  std::snprintf(number, sizeof number, "F%04d", condition);
  return std::string("\r\nrun-time error ") + number + ": " + std::string(statement) + "(" + std::string(name) +
         ")\r\n- " + ioConditionText(condition) + "\r\n";
}

std::string readReport(int condition) { return ioReport(condition, "READ", "CON"); }

std::string consoleOutput() {
  std::string out;
  char buffer[4096];
  off_t at = 0;
  for (;;) {
    ssize_t n = pread(outputFile, buffer, sizeof buffer, at);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return out;
}

std::vector<ConsoleLine> linesOf(std::string_view input) {
  std::vector<ConsoleLine> lines;
  while (!input.empty()) {
    std::size_t lf = input.find('\n');
    std::string_view text = input.substr(0, lf);
    input.remove_prefix(lf == std::string_view::npos ? input.size() : lf + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    lines.push_back({text, !text.empty() && text.back() == '\x1a'});
  }
  return lines;
}

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "finding: %s\n", what);
  std::abort();
}
