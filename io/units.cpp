// The unit table and every kind of program end.
#include "io/units.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "io/arithmetic_traps.h"
#include "io/command_arguments.h"
#include "io/file_names.h"
#include "io/process_end.h"
#include "io/unit_table.h"

namespace filterdesign::detail {

namespace {

// The console's input line state while standard input or output is
// redirected: reads then leave the output's line state alone.
IoUnit separateReadState;

IoUnit makeConsoleUnit() {
  IoUnit unit;
  unit.connected = true;
  unit.unitNumber = -1;
  std::memcpy(unit.fileName, "CON", 4);
  unit.handle = 1;
  unit.unitKind = UnitKind::Device;
  unit.sink = UnitSink::StandardOutput;
  return unit;
}

FileIdentity identityOf(int handle) {
  FileIdentity identity;
  struct stat st;
  if (fstat(handle, &st) == 0 && S_ISREG(st.st_mode)) {
    identity.regular = true;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
  }
  return identity;
}

}  // namespace

IoUnit consoleUnit = makeConsoleUnit();
IoUnit* consoleReadState = &separateReadState;
IoUnit openedUnits[maxOpenedUnits];
bool reportInProgress = false;
FileIdentity standardInputIdentity;
FileIdentity standardOutputIdentity;

IoUnit* findOpenedUnit(int unitNumber) {
  for (IoUnit& unit : openedUnits) {
    if (unit.connected && unit.unitNumber == unitNumber) return &unit;
  }
  return nullptr;
}

IoUnit& unitForOutput(int unitNumber) {
  // Unit *, 0, 5 and 6 are the console until opened on a file; so is any
  // other number never opened.
  IoUnit* unit = findOpenedUnit(unitNumber);
  return unit != nullptr ? *unit : consoleUnit;
}

void startRuntime(int argc, char** argv) {
  keepCommandArguments(argc, argv);
  consoleReadState = (isatty(0) && isatty(1)) ? &consoleUnit : &separateReadState;
  standardInputIdentity = identityOf(0);
  standardOutputIdentity = identityOf(1);
  // A write to a closed pipe, or past the process's file-size limit, is a
  // write failure to report (EPIPE, EFBIG), not a silent end by signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  installArithmeticTraps();
}

bool inquireExists(std::string_view fileName) {
  std::string_view name = trimBlanks(fileName);
  if (name.empty()) return false;
  if (findDeviceName(name) != nullptr) return true;
  for (const IoUnit& unit : openedUnits) {
    if (unit.connected && name == unit.fileName) return true;
  }
  if (name.size() > static_cast<std::size_t>(fileNameCapacity)) return false;
  char path[fileNameCapacity + 1];
  std::memcpy(path, name.data(), name.size());
  path[name.size()] = '\0';
  struct stat st;
  return lstat(path, &st) == 0;
}

void closeAllUnits() { closeEveryUnit(); }

void stopProgram() {
  // The open line is ended here and, since this does not clear it, once
  // more by the closing.
  if (consoleUnit.lineOpen) appendToUnit(consoleUnit, "\r\n");
  appendToUnit(consoleUnit, "Stop - Program terminated.\r\n");
  endProcess(0, {});
}

void endProgram() { endProcess(0, {}); }

}  // namespace filterdesign::detail
