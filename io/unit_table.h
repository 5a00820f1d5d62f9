#pragma once
// The unit table shared by the runtime's own sources: the console record,
// the opened units and the byte-level output that every record goes through.
#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace filterdesign::detail {

inline constexpr int maxOpenedUnits = 20;
inline constexpr int fileBufferCapacity = 1024;
inline constexpr int devicePieceLength = 132;
inline constexpr int fileNameCapacity = 1024;

enum class UnitKind : unsigned char { Device, File };

// Where the bytes of a unit go: the shared standard-output buffer (console
// and units opened on a console name), standard error, or the unit's own
// descriptor.
enum class UnitSink : unsigned char { StandardOutput, StandardError, Descriptor };

struct IoUnit {
  bool connected = false;
  int unitNumber = 0;
  char fileName[fileNameCapacity + 1] = {};
  int handle = -1;
  UnitKind unitKind = UnitKind::File;
  UnitSink sink = UnitSink::Descriptor;
  bool lineOpen = false;
  bool continueLine = false;
  char buffer[fileBufferCapacity] = {};
  int bufferLength = 0;
  long long position = 0;  // bytes handed to the system since the open
  bool written = false;    // a record has been put since the open
  bool cutDone = false;    // the file has been cut off at its first write
  bool regularFile = false;
  dev_t device = 0;
  ino_t inode = 0;
};

// The console unit: unit *, and 0, 5, 6 while they are not opened on a file.
// Its line state is the output's; reads look at *consoleReadState, which is
// the console record itself when both standard input and standard output are
// terminals and a separate record otherwise.
extern IoUnit consoleUnit;
extern IoUnit* consoleReadState;
extern IoUnit openedUnits[maxOpenedUnits];

// Set while a fatal report is being written: failures of the closing done
// inside it are ignored.
extern bool reportInProgress;

// Identity of standard input and output when they are regular files, so that
// no unit is opened on the same file.
struct FileIdentity {
  bool regular = false;
  dev_t device = 0;
  ino_t inode = 0;
};
extern FileIdentity standardInputIdentity;
extern FileIdentity standardOutputIdentity;

// The unit that output to `unitNumber` goes to: the opened unit of that
// number, else the console.
IoUnit& unitForOutput(int unitNumber);

// The opened unit of that number, or nullptr.
IoUnit* findOpenedUnit(int unitNumber);

// Appends bytes to the unit's buffer (or the shared standard-output buffer),
// writing out full buffers.
void appendToUnit(IoUnit& unit, const char* bytes, std::size_t count);
inline void appendToUnit(IoUnit& unit, std::string_view text) { appendToUnit(unit, text.data(), text.size()); }

// Hands everything buffered for the unit to the system.
void flushUnit(IoUnit& unit);

// Writes out the standard-output buffer; a failure is reported against
// `blame` (ignored while a report is in progress).
void flushStandardOutput(const IoUnit& blame);

// Completes and closes one opened unit (buffered records, the pending line
// end of a device unit, the descriptor).
void closeUnit(IoUnit& unit);

// Closes every opened unit and then ends the console's open line.
void closeEveryUnit();

// The write report for a failed write with system error `error`.
[[noreturn]] void reportWriteFailure(int error, const IoUnit& unit);

// Writes all bytes to a descriptor; 0 on success, else the system error.
int writeAllBytes(int handle, const char* bytes, std::size_t count);

}  // namespace filterdesign::detail
