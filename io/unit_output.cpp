// Byte-level output of the units and the hand-over of finished records:
// carriage control and pieces for device units, CR LF for file units.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/io_conditions.h"
#include "io/reports.h"
#include "io/unit_table.h"
#include "io/units.h"

namespace filterdesign::detail {

namespace {

char standardOutputBuffer[4096];
std::size_t standardOutputLength = 0;

void waitUntilWritable(int handle) {
  pollfd p{handle, POLLOUT, 0};
  poll(&p, 1, -1);
}

void cutAtFirstWrite(IoUnit& unit) {
  if (unit.cutDone) return;
  unit.cutDone = true;
  // Files are opened at position 0 and never repositioned, so the current
  // position at the first write is the start of the file.
  if (unit.regularFile && ftruncate(unit.handle, static_cast<off_t>(unit.position)) != 0) {
    int error = errno;
    if (!reportInProgress) reportWriteFailure(error, unit);
  }
}

void writeUnitBuffer(IoUnit& unit) {
  if (unit.unitKind == UnitKind::File) cutAtFirstWrite(unit);
  if (unit.bufferLength == 0) return;
  if (unit.sink == UnitSink::StandardError) flushStandardOutput(unit);
  std::size_t count = static_cast<std::size_t>(unit.bufferLength);
  unit.bufferLength = 0;
  int error = writeAllBytes(unit.handle, unit.buffer, count);
  if (error != 0) {
    if (!reportInProgress) reportWriteFailure(error, unit);
    return;
  }
  unit.position += static_cast<long long>(count);
}

// The text of a device record after its control character, as pieces of
// 132 characters: each later piece begins a line of its own.
void appendDevicePieces(IoUnit& unit, std::string_view text, std::size_t firstPiece) {
  std::size_t take = text.size() < firstPiece ? text.size() : firstPiece;
  appendToUnit(unit, text.substr(0, take));
  text.remove_prefix(take);
  while (!text.empty()) {
    appendToUnit(unit, "\r\n");
    take = text.size() < static_cast<std::size_t>(devicePieceLength) ? text.size() : devicePieceLength;
    appendToUnit(unit, text.substr(0, take));
    text.remove_prefix(take);
  }
}

void putDeviceRecord(IoUnit& unit, std::string_view record, bool noAdvance) {
  if (unit.continueLine) {
    // The previous statement ended with "\": this record continues its line
    // and has no control character.
    appendDevicePieces(unit, record, devicePieceLength);
  } else {
    char control = record.empty() ? ' ' : record[0];
    switch (control) {
      case '+': appendToUnit(unit, "\r"); break;
      case '1': appendToUnit(unit, "\r\n\f\b \r"); break;
      case '0': appendToUnit(unit, unit.lineOpen ? "\r\n\r\n" : "\r\n"); break;
      default:
        if (unit.lineOpen) appendToUnit(unit, "\r\n");
        break;
    }
    if (!record.empty()) appendDevicePieces(unit, record.substr(1), devicePieceLength - 1);
  }
  unit.lineOpen = true;
  unit.continueLine = noAdvance;
  flushUnit(unit);
}

}  // namespace

int writeAllBytes(int handle, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t n = write(handle, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      waitUntilWritable(handle);
    } else {
      return n < 0 ? errno : EIO;
    }
  }
  return 0;
}

void reportWriteFailure(int error, const IoUnit& unit) {
  // Only a full disk or quota is F6422; every other failure, among them a
  // closed pipe (EPIPE) and the file-size limit (EFBIG), is F6421.
  int condition = (error == ENOSPC || error == EDQUOT) ? conditionDiskFull : conditionDeviceWriteFailure;
  reportIoError(condition, IoStatement::Write, unit.fileName);
}

void flushStandardOutput(const IoUnit& blame) {
  if (standardOutputLength == 0) return;
  std::size_t count = standardOutputLength;
  standardOutputLength = 0;
  int error = writeAllBytes(1, standardOutputBuffer, count);
  if (error != 0 && !reportInProgress) reportWriteFailure(error, blame);
}

void appendToUnit(IoUnit& unit, const char* bytes, std::size_t count) {
  while (count > 0) {
    if (unit.sink == UnitSink::StandardOutput) {
      std::size_t room = sizeof standardOutputBuffer - standardOutputLength;
      if (room == 0) {
        flushStandardOutput(unit);
        continue;
      }
      std::size_t take = count < room ? count : room;
      std::memcpy(standardOutputBuffer + standardOutputLength, bytes, take);
      standardOutputLength += take;
      bytes += take;
      count -= take;
    } else {
      std::size_t room = static_cast<std::size_t>(fileBufferCapacity - unit.bufferLength);
      if (room == 0) {
        writeUnitBuffer(unit);
        continue;
      }
      std::size_t take = count < room ? count : room;
      std::memcpy(unit.buffer + unit.bufferLength, bytes, take);
      unit.bufferLength += static_cast<int>(take);
      bytes += take;
      count -= take;
    }
  }
}

void flushUnit(IoUnit& unit) {
  if (unit.sink == UnitSink::StandardOutput) {
    flushStandardOutput(unit);
  } else {
    writeUnitBuffer(unit);
  }
}

void closeUnit(IoUnit& unit) {
  if (!unit.connected) return;
  if (unit.unitKind == UnitKind::Device && unit.lineOpen) {
    unit.lineOpen = false;
    appendToUnit(unit, "\r\n");
  }
  if (unit.unitKind == UnitKind::Device || unit.written) flushUnit(unit);
  unit.connected = false;
  if (unit.sink == UnitSink::Descriptor && unit.handle > 2) {
    int handle = unit.handle;
    unit.handle = -1;
    if (close(handle) != 0 && errno != EINTR && !reportInProgress) reportWriteFailure(errno, unit);
  }
}

void closeEveryUnit() {
  for (IoUnit& unit : openedUnits) closeUnit(unit);
  if (consoleUnit.lineOpen) {
    consoleUnit.lineOpen = false;
    appendToUnit(consoleUnit, "\r\n");
  }
  flushStandardOutput(consoleUnit);
}

void putRecord(int unitNumber, std::string_view record, bool noAdvance) {
  IoUnit& unit = unitForOutput(unitNumber);
  if (unit.unitKind == UnitKind::Device) {
    putDeviceRecord(unit, record, noAdvance);
    return;
  }
  unit.written = true;
  appendToUnit(unit, record);
  if (!noAdvance) appendToUnit(unit, "\r\n");
}

}  // namespace filterdesign::detail
