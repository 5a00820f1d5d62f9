#pragma once
// The unit table: the console unit and up to 20 opened units, opening by
// name, the existence inquiry and every kind of program end.
#include <string_view>

#include "io/precision.h"

namespace filterdesign::detail {

enum class OpenStatus { New, Default };

// Sets up the console unit (shared or separate line state), keeps the
// command-line arguments for blank file names, ignores SIGPIPE and SIGXFSZ
// (so that a failed write is reported as one) and enables the
// arithmetic-fault traps. Called first by every program.
void startRuntime(int argc, char** argv);

// The name an open uses: `fileName` without the blanks around it; a blank
// name is replaced by the next command-line argument kept for blank names,
// else by the answer to the console prompt for `unitNumber`. The view may
// point into a buffer that the next prompt reuses.
std::string_view prepareFileName(int unitNumber, std::string_view fileName);

// Connects `unitNumber` to the named file (blanks around the name removed;
// a blank name falls back to the arguments, then to the console prompt).
// Every failure is a fatal OPEN report.
void openUnit(int unitNumber, std::string_view fileName, OpenStatus status);

// Whether a file of that name exists, is open on a unit, or is a device name.
bool inquireExists(std::string_view fileName);

// Hands one finished record to a unit: a file unit appends CR LF (left out
// when `noAdvance`, the statement having ended with "\"); a device unit takes
// the first character as carriage control.
void putRecord(int unit, std::string_view record, bool noAdvance);

// Flushes and closes every unit, the console last. Runs at every end.
void closeAllUnits();

// The plain stop: "Stop - Program terminated.", exit code 0.
[[noreturn]] void stopProgram();

// The normal end of a program's sequence: no message, exit code 0 (a failed
// close gives its write report and exit code 1).
[[noreturn]] void endProgram();

}  // namespace filterdesign::detail
