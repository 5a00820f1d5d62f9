#pragma once
// What the fuzzing harnesses share. Each harness drives the text runtime as
// a program does, many times in one process:
//  - the end of the program (a fatal report, a stop) is the exception
//    ProgramEnded instead of the end of the process, so an expected report is
//    a normal outcome; an arithmetic-fault or math report is a finding;
//  - the console input of a run is the fuzzer's bytes, from a memory file
//    that every run reuses, and the console output goes to another.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Thrown where the program would have ended.
struct ProgramEnded {
  int exitCode;
};

// Once per process: the runtime started as a program starts it.
void startHarness();

// Starts one run: console input `input`, console output emptied, line state
// cleared and, with `sharedLineState`, shared by reads and writes as on a
// terminal (else kept apart as with redirected input and output).
void beginRun(std::string_view input, bool sharedLineState);

// Runs `body` with the arithmetic traps of the programs enabled. Returns true
// when it returned, false when it ended the program (lastReport() then holds
// the report, empty for a stop).
template <class Body>
bool runUntilEnd(Body&& body);

// Closes every unit as the end of a program does; false if that ended it.
bool closeUnitsAtEnd();

// The report of the last end; empty for a stop or a normal end.
const std::string& lastReport();

// The expected report "run-time error Fnnnn: STATEMENT(name)" of a condition,
// and the one of a read from the console.
std::string ioReport(int condition, std::string_view statement, std::string_view name);
std::string readReport(int condition);

// Standard output of the run so far.
std::string consoleOutput();

// One line of the console input, a view into that input.
struct ConsoleLine {
  std::string_view text;
  bool endOfInput;  // its last character is Ctrl-Z
};

// The lines of the console input: LF ends a line, a CR before it (or at the
// very end of the input) is dropped, a last line without LF is a line too.
std::vector<ConsoleLine> linesOf(std::string_view input);

// Ends the process with a finding when `condition` is false.
void check(bool condition, const char* what);

// Reads a harness input front to back; past its end every byte is 0.
struct InputBytes {
  const std::uint8_t* data;
  std::size_t size;

  std::uint8_t take() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  std::string_view takeText(std::size_t length) {
    if (length > size) length = size;
    std::string_view text(reinterpret_cast<const char*>(data), length);
    data += length;
    size -= length;
    return text;
  }
  std::string_view rest() { return takeText(size); }
};

void enableTraps();
void disableTraps();

template <class Body>
bool runUntilEnd(Body&& body) {
  enableTraps();
  try {
    body();
  } catch (const ProgramEnded&) {
    disableTraps();
    return false;
  }
  disableTraps();
  return true;
}
