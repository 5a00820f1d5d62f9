// The fatal reports: written to standard error after the console output so
// far, then every unit is closed (a second failure is ignored) and the
// program ends with exit code 1.
#include "io/reports.h"

#include <unistd.h>

#include "io/decimal_text.h"
#include "io/io_conditions.h"
#include "io/process_end.h"
#include "io/unit_table.h"

namespace filterdesign::detail {

namespace {

char reportText[2 * fileNameCapacity + 256];
std::size_t reportLength = 0;

void add(std::string_view text) {
  std::size_t room = sizeof reportText - reportLength;
  std::size_t take = text.size() < room ? text.size() : room;
  for (std::size_t i = 0; i < take; ++i) reportText[reportLength++] = text[i];
}

void addDigits(int value, int width) {
  char digits[16];
  const int length = decimalDigits(decimalMagnitude(value), width, digits);
  if (value < 0) add("-");
  add(std::string_view(digits, static_cast<std::size_t>(length)));
}

// Begins a report: only the first one is written; any report asked for
// while one is under way just ends the program.
void beginReport() {
  if (reportInProgress) _exit(1);
  reportInProgress = true;
  flushStandardOutput(consoleUnit);
  reportLength = 0;
  add("\r\nrun-time error ");
}

[[noreturn]] void endReport() { endProcess(1, std::string_view(reportText, reportLength)); }

const char* statementWord(IoStatement statement) {
  switch (statement) {
    case IoStatement::Read: return ": READ(";
    case IoStatement::Write: return ": WRITE(";
    case IoStatement::Open: return ": OPEN(";
    case IoStatement::Inquire: return ": INQUIRE(";
  }
  return ": (";
}

}  // namespace

const char* ioConditionText(int condition) {
  for (int i = 0; i < ioConditionCount; ++i) {
    if (ioConditions[i].number == condition) return ioConditions[i].text;
  }
  return "input/output error";
}

void reportIoError(int condition, IoStatement statement, std::string_view name) {
  beginReport();
  add("F");
  addDigits(condition, 4);
  add(statementWord(statement));
  add(name);
  add(")\r\n- ");
  add(ioConditionText(condition));
  add("\r\n");
  endReport();
}

void reportMathError(MathErrorKind kind, const char* functionName) {
  beginReport();
  add("M620");
  addDigits(static_cast<int>(kind), 1);
  add(": MATH\r\n- ");
  add(functionName);
  switch (kind) {
    case MathErrorKind::Domain: add(": DOMAIN error"); break;
    case MathErrorKind::Singularity: add(": SING error"); break;
    case MathErrorKind::Overflow: add(": OVERFLOW error"); break;
    case MathErrorKind::TotalLoss: add(": TLOSS error"); break;
  }
  add("\r\n");
  endReport();
}

void reportArithmeticFault(ArithmeticFault fault) {
  beginReport();
  add("M61");
  addDigits(static_cast<int>(fault), 2);
  add(": MATH\r\n- floating-point error: ");
  switch (fault) {
    case ArithmeticFault::Invalid: add("invalid"); break;
    case ArithmeticFault::DivideByZero: add("divide by 0"); break;
    case ArithmeticFault::Overflow: add("overflow"); break;
  }
  add("\r\n");
  endReport();
}

}  // namespace filterdesign::detail
