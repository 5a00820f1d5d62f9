#include "io/console_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/io_conditions.h"
#include "io/reports.h"
#include "io/unit_table.h"

namespace filterdesign::detail {

namespace {

constexpr char ctrlZ = 0x1A;
constexpr std::size_t inputCapacity = 65536;

int inputHandle = 0;
char inputBuffer[inputCapacity];
std::size_t inputStart = 0;  // next byte not yet taken
std::size_t inputEnd = 0;    // end of the bytes read so far
bool inputExhausted = false;

// The current line. When its end lies in the buffer (`endKnown`), its
// characters run to `contentEnd` and the next line starts at `nextLine`.
// A line longer than the buffer is passed on as it arrives.
bool lineCurrent = false;
bool lineTaken = false;  // the statement has read a line
bool endKnown = false;
std::size_t contentEnd = 0;
std::size_t nextLine = 0;
int lastDelivered = 0;

[[noreturn]] void failRead(int condition) { reportIoError(condition, IoStatement::Read, "CON"); }

// Moves the untaken bytes to the front and reads more; at end of input
// `inputExhausted` is set instead.
void readMoreInput() {
  if (inputStart > 0) {
    std::memmove(inputBuffer, inputBuffer + inputStart, inputEnd - inputStart);
    inputEnd -= inputStart;
    inputStart = 0;
  }
  if (inputEnd == inputCapacity || inputExhausted) return;
  for (;;) {
    ssize_t n = read(inputHandle, inputBuffer + inputEnd, inputCapacity - inputEnd);
    if (n > 0) {
      inputEnd += static_cast<std::size_t>(n);
      return;
    }
    if (n == 0) {
      inputExhausted = true;
      return;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd p{inputHandle, POLLIN, 0};
      poll(&p, 1, -1);
      continue;
    }
    failRead(conditionReadFailure);
  }
}

// Looks for the end of the current line in the buffer, reading more input
// while there is room; leaves `endKnown` clear for a line that does not fit.
void locateLineEnd() {
  for (;;) {
    const void* lf = std::memchr(inputBuffer + inputStart, '\n', inputEnd - inputStart);
    if (lf != nullptr) {
      std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lf) - inputBuffer);
      endKnown = true;
      nextLine = at + 1;
      contentEnd = (at > inputStart && inputBuffer[at - 1] == '\r') ? at - 1 : at;
      return;
    }
    if (inputExhausted) {
      // A last line without a line end gets one (a CR at the very end
      // counts as part of it).
      endKnown = true;
      contentEnd = nextLine = inputEnd;
      if (contentEnd > inputStart && inputBuffer[contentEnd - 1] == '\r') --contentEnd;
      return;
    }
    if (inputEnd - inputStart == inputCapacity) {
      endKnown = false;
      return;
    }
    readMoreInput();
  }
}

bool endsWithCtrlZ() {
  int last = contentEnd > inputStart ? inputBuffer[contentEnd - 1] : lastDelivered;
  return last == ctrlZ;
}

void startLine() {
  if (inputStart == inputEnd) readMoreInput();
  if (inputStart == inputEnd && inputExhausted) failRead(conditionEndOfInput);
  lastDelivered = 0;
  locateLineEnd();
  if (endKnown && endsWithCtrlZ()) failRead(conditionEndOfInput);
  lineCurrent = true;
}

}  // namespace

void useConsoleInput(int handle) {
  inputHandle = handle;
  inputStart = inputEnd = 0;
  inputExhausted = false;
  lineCurrent = false;
  endKnown = false;
}

void startConsoleRead() {
  IoUnit& state = *consoleReadState;
  if (state.lineOpen && !state.continueLine) {
    // The line end of the last record: the answer is typed on a fresh line.
    appendToUnit(consoleUnit, "\r\n");
    state.lineOpen = false;
  }
  state.continueLine = false;
  flushStandardOutput(consoleUnit);
  lineTaken = false;
}

int readConsoleCharacter() {
  if (!lineCurrent) startLine();
  lineTaken = true;
  for (;;) {
    if (endKnown) {
      if (inputStart < contentEnd) return static_cast<unsigned char>(inputBuffer[inputStart++]);
      inputStart = nextLine;
      lineCurrent = false;
      return endOfLine;
    }
    // A line longer than the buffer: a CR as the last byte read so far is
    // held back until it is known whether LF follows.
    std::size_t limit = inputEnd;
    if (limit > inputStart && inputBuffer[limit - 1] == '\r') --limit;
    if (inputStart < limit) {
      lastDelivered = static_cast<unsigned char>(inputBuffer[inputStart]);
      return static_cast<unsigned char>(inputBuffer[inputStart++]);
    }
    readMoreInput();
    locateLineEnd();
    if (endKnown && endsWithCtrlZ()) failRead(conditionEndOfInput);
  }
}

void finishConsoleRead() {
  if (!lineTaken || lineCurrent) {
    while (readConsoleCharacter() != endOfLine) {
    }
  }
  consoleReadState->lineOpen = false;
}

}  // namespace filterdesign::detail
