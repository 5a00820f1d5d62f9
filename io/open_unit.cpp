// Opening a unit on a file name: the blank-name fallbacks, device names,
// exclusive creation, the access fallbacks and the mapping of system errors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/command_arguments.h"
#include "io/console_input.h"
#include "io/decimal_text.h"
#include "io/file_names.h"
#include "io/format.h"
#include "io/io_conditions.h"
#include "io/reports.h"
#include "io/unit_table.h"
#include "io/units.h"

namespace filterdesign::detail {

namespace {

constexpr std::size_t promptAnswerLength = 81;

char promptAnswer[promptAnswerLength];
char pathBuffer[fileNameCapacity + 1];

[[noreturn]] void failOpen(int condition, std::string_view name) { reportIoError(condition, IoStatement::Open, name); }

int conditionForOpenError(int error) {
  switch (error) {
    case EEXIST: return conditionFileExists;
    case EACCES:
    case EPERM:
    case EROFS: return conditionAccessDenied;
    case ENOENT:
    case ENOTDIR: return conditionNotFound;
    case EMFILE:
    case ENFILE: return conditionTooManyOpenFiles;
    case EINVAL:
    case EISDIR: return conditionInvalidRequest;
    default: return conditionOpenFailed;
  }
}

void appendDecimal(IoUnit& unit, int value) {
  char digits[16];
  const int length = decimalDigits(decimalMagnitude(value), 1, digits);
  if (value < 0) appendToUnit(unit, "-");
  appendToUnit(unit, digits, static_cast<std::size_t>(length));
}

// Asks on the console until a name that is not blank is typed. The prompt
// leaves the console line open and continued, so the name is typed after it.
std::string_view askForFileName(int unitNumber) {
  for (;;) {
    if (consoleUnit.lineOpen) appendToUnit(consoleUnit, "\r\n");
    appendToUnit(consoleUnit, "File name missing or blank - please enter file name\r\nUNIT ");
    appendDecimal(consoleUnit, unitNumber);
    appendToUnit(consoleUnit, "? ");
    consoleUnit.lineOpen = true;
    consoleUnit.continueLine = true;
    startConsoleRead();
    std::size_t length = 0;
    while (length < promptAnswerLength) {
      int c = readConsoleCharacter();
      if (c == endOfLine) break;
      promptAnswer[length++] = static_cast<char>(c);
    }
    finishConsoleRead();
    std::string_view name = trimBlanks(std::string_view(promptAnswer, length));
    if (!name.empty()) return name;
  }
}

// Opens with read and write access, falling back to read only and then
// write only when the system refuses the access; -1 with errno set if all fail.
int openWithAccessFallbacks(const char* path, int flags) {
  static const int accessModes[] = {O_RDWR, O_RDONLY, O_WRONLY};
  int handle = -1;
  for (int access : accessModes) {
    do {
      handle = open(path, flags | access | O_CLOEXEC, 0666);
    } while (handle < 0 && errno == EINTR);
    if (handle >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS)) break;
  }
  if (handle >= 0 && handle <= 2) {
    // Standard input, output or error was closed: keep their numbers free,
    // so that the console never reads or writes this file.
    int moved = fcntl(handle, F_DUPFD_CLOEXEC, 3);
    int error = errno;
    close(handle);
    handle = moved;
    errno = error;
  }
  return handle;
}

int openDevice(const char* path, std::string_view name) {
  // Non-blocking so that a serial line without carrier cannot hang the open.
  int handle = openWithAccessFallbacks(path, O_NOCTTY | O_NONBLOCK);
  if (handle < 0) failOpen(conditionForOpenError(errno), name);
  int flags = fcntl(handle, F_GETFL);
  if (flags != -1) fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
  return handle;
}

bool sameFile(const FileIdentity& identity, const struct stat& st) {
  return identity.regular && identity.device == st.st_dev && identity.inode == st.st_ino;
}

bool connectedElsewhere(const struct stat& st) {
  if (sameFile(standardInputIdentity, st) || sameFile(standardOutputIdentity, st)) return true;
  for (const IoUnit& unit : openedUnits) {
    if (unit.connected && unit.regularFile && unit.device == st.st_dev && unit.inode == st.st_ino) return true;
  }
  return false;
}

IoUnit* freeUnitRecord() {
  for (IoUnit& unit : openedUnits) {
    if (!unit.connected) return &unit;
  }
  return nullptr;
}

}  // namespace

std::string_view prepareFileName(int unitNumber, std::string_view fileName) {
  std::string_view name = trimBlanks(fileName);
  if (name.empty()) name = takeArgumentForBlankName();
  if (name.empty()) name = askForFileName(unitNumber);
  return name;
}

void openUnit(int unitNumber, std::string_view fileName, OpenStatus status) {
  std::string_view name = prepareFileName(unitNumber, fileName);

  if (unitNumber == consoleUnitNumber) failOpen(conditionInvalidRequest, name);
  if (name.size() > static_cast<std::size_t>(fileNameCapacity) || name.find('\0') != std::string_view::npos) {
    failOpen(conditionOpenFailed, name);
  }
  // The name may live in a buffer that the closing below reuses: copy first.
  std::memcpy(pathBuffer, name.data(), name.size());
  pathBuffer[name.size()] = '\0';
  name = std::string_view(pathBuffer, name.size());

  if (IoUnit* previous = findOpenedUnit(unitNumber)) closeUnit(*previous);
  IoUnit* unit = freeUnitRecord();
  if (unit == nullptr) failOpen(conditionOpenFailed, name);

  IoUnit opened;
  opened.unitNumber = unitNumber;
  std::memcpy(opened.fileName, pathBuffer, name.size() + 1);

  struct stat st;
  const DeviceName* device = findDeviceName(name);
  if (device != nullptr) {
    // A device name: status old, records with carriage control.
    opened.unitKind = UnitKind::Device;
    if (device->target == DeviceTarget::Console) {
      opened.sink = UnitSink::StandardOutput;
      opened.handle = 1;
    } else if (device->target == DeviceTarget::StandardError) {
      opened.sink = UnitSink::StandardError;
      opened.handle = 2;
    } else {
      opened.handle = openDevice(device->path, name);
    }
  } else if (stat(pathBuffer, &st) == 0 && S_ISCHR(st.st_mode)) {
    opened.unitKind = UnitKind::Device;
    opened.handle = openDevice(pathBuffer, name);
  } else {
    int flags = O_CREAT | (status == OpenStatus::New ? O_EXCL : 0);
    int handle = openWithAccessFallbacks(pathBuffer, flags);
    if (handle < 0) failOpen(conditionForOpenError(errno), name);
    if (fstat(handle, &st) == 0) {
      if (S_ISREG(st.st_mode) && connectedElsewhere(st)) {
        close(handle);
        failOpen(conditionInvalidRequest, name);
      }
      opened.regularFile = S_ISREG(st.st_mode);
      opened.device = st.st_dev;
      opened.inode = st.st_ino;
    }
    opened.unitKind = UnitKind::File;
    opened.handle = handle;
  }
  opened.connected = true;
  *unit = opened;
}

}  // namespace filterdesign::detail
