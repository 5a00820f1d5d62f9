// A test-only program that performs a scripted sequence of runtime calls.
// Usage: io_probe COMMAND... [-- ARGUMENT...]; the arguments after "--" are
// the program's own command-line arguments (used for blank file names).
//
//   read:KINDS         one list-directed read; i int32, f float, d double,
//                      I/F/D three-element arrays; every target starts at -7;
//                      the values are then written as one console record
//   reada:LEN[:LAYOUT[:quiet]] formatted read into LEN characters ("(A)" by
//                      default), written back as [value] unless quiet
//   open:UNIT:new|old:NAME, exists:NAME
//   put:UNIT:TEXT, putn:UNIT:TEXT (no advance), putlong:UNIT:CHAR:COUNT
//   math:FUNCTION:X[:Y], fault:invalid|zero|overflow|intzero|x87zero|log,
//   fault:store32|store64|truncate32 (a narrowing store that faults),
//   guard:KIND
//   stop, end
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "io/arithmetic_traps.h"
#include "io/checked_math.h"
#include "io/format.h"
#include "io/narrowing.h"
#include "io/read.h"
#include "io/units.h"

using namespace filterdesign::detail;

namespace {

std::vector<std::string> split(const std::string& text, char separator, int pieces) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (static_cast<int>(parts.size()) + 1 < pieces) {
    std::size_t at = text.find(separator, start);
    if (at == std::string::npos) break;
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

void say(const std::string& text) {
  std::string record(1, ' ');
  record.append(text);
  putRecord(consoleUnitNumber, record, false);
}

std::string show(double v, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", digits, v);
  return text;
}

void readValues(const std::string& kinds) {
  std::int32_t ints[16][3];
  float floats[16][3];
  double doubles[16][3];
  std::vector<ReadTarget> targets;
  for (std::size_t k = 0; k < kinds.size() && k < 16; ++k) {
    for (int e = 0; e < 3; ++e) {
      ints[k][e] = -7;
      floats[k][e] = -7.0f;
      doubles[k][e] = -7.0;
    }
    switch (kinds[k]) {
      case 'i': targets.push_back(ReadTarget(ints[k][0])); break;
      case 'f': targets.push_back(ReadTarget(floats[k][0])); break;
      case 'd': targets.push_back(ReadTarget(doubles[k][0])); break;
      case 'I': targets.push_back(ReadTarget::array(ints[k], 3)); break;
      case 'F': targets.push_back(ReadTarget::array(floats[k], 3)); break;
      case 'D': targets.push_back(ReadTarget::array(doubles[k], 3)); break;
    }
  }
  readListDirected(5, targets);
  std::string line;
  for (std::size_t k = 0; k < kinds.size() && k < 16; ++k) {
    int count = (kinds[k] >= 'A' && kinds[k] <= 'Z') ? 3 : 1;
    for (int e = 0; e < count; ++e) {
      if (!line.empty()) line += ' ';
      char kind = static_cast<char>(kinds[k] | 0x20);
      if (kind == 'i') line += std::to_string(ints[k][e]);
      if (kind == 'f') line += show(floats[k][e], 9);
      if (kind == 'd') line += show(doubles[k][e], 17);
    }
  }
  say(line);
}

long double number(const std::string& text) { return std::strtold(text.c_str(), nullptr); }

void math(const std::vector<std::string>& p) {
  long double x = number(p[2]);
  long double y = p.size() > 3 ? number(p[3]) : 0;
  long double r = 0;
  const std::string& f = p[1];
  if (f == "sin") r = checkedSin(x);
  if (f == "cos") r = checkedCos(x);
  if (f == "atan") r = checkedAtan(x);
  if (f == "atan2") r = checkedAtan2(x, y);
  if (f == "sqrt") r = checkedSqrt(x);
  if (f == "log10") r = checkedLog10(x);
  if (f == "pow") r = checkedPow(x, y);
  say(show(round64(r), 17));
}

volatile double zero = 0.0;
volatile double huge = 1e308;
volatile int integerZero = 0;
volatile int integerSeven = 7;
volatile long double beyondFloat = 1e39L;
volatile long double beyondDouble = 1e309L;
volatile long double beyondInt32 = 2147483648.0L;

volatile float narrowSink = 0;
volatile double wideSink = 0;
volatile std::int32_t countSink = 0;

// A store whose fault must surface at the store itself: no floating-point
// instruction follows it before the probe writes "no fault". False for the
// other kinds.
bool narrowingFault(const std::string& kind) {
  if (kind == "store32") {
    narrowSink = round32(beyondFloat);
  } else if (kind == "store64") {
    wideSink = round64(beyondDouble);
  } else if (kind == "truncate32") {
    countSink = truncate32(beyondInt32);
  } else {
    return false;
  }
  return true;
}

void fault(const std::string& kind) {
  if (narrowingFault(kind)) return;
  volatile double sink = 0;
  volatile long double wide = 0;
  if (kind == "invalid") sink = zero / zero;
  if (kind == "zero") sink = 1.0 / zero;
  if (kind == "overflow") sink = huge * huge;
  if (kind == "intzero") sink = integerSeven / integerZero;
  // x87: the fault of an extended-precision operation surfaces at a later
  // floating-point instruction.
  if (kind == "x87zero") wide = 1.0L / static_cast<long double>(zero);
  if (kind == "log") sink = round64(checkedLog10(zero));
  (void)sink;
  (void)wide;
}

void run(const std::string& command) {
  std::vector<std::string> p = split(command, ':', 4);
  const std::string& verb = p[0];
  if (verb == "read") {
    readValues(p.size() > 1 ? p[1] : "");
  } else if (verb == "reada") {
    int length = std::atoi(p[1].c_str());
    std::string layout = p.size() > 2 ? p[2] : "(A)";
    char target[200];
    readFormatted(5, layout, target, length);
    if (p.size() > 3 && p[3] == "quiet") return;
    std::string shown(1, '[');
    shown.append(target, static_cast<std::size_t>(length)).push_back(']');
    say(shown);
  } else if (verb == "open") {
    openUnit(std::atoi(p[1].c_str()), p.size() > 3 ? p[3] : "", p[2] == "new" ? OpenStatus::New : OpenStatus::Default);
  } else if (verb == "exists") {
    say(inquireExists(p.size() > 1 ? p[1] : "") ? "T" : "F");
  } else if (verb == "put" || verb == "putn") {
    std::vector<std::string> q = split(command, ':', 3);
    putRecord(std::atoi(q[1].c_str()), q.size() > 2 ? q[2] : "", verb == "putn");
  } else if (verb == "putlong") {
    putRecord(std::atoi(p[1].c_str()), std::string(static_cast<std::size_t>(std::atoi(p[3].c_str())), p[2][0]), false);
  } else if (verb == "math") {
    math(p);
  } else if (verb == "fault") {
    fault(p[1]);
    say("no fault");
  } else if (verb == "guard") {
    std::string kind = p[1];
    auto body = [&] { fault(kind); };
    bool ok = runGuarded(body);
    say(ok ? "guard true" : "guard false");
    // The traps are back: a fault after the region is reported.
    if (p.size() > 2) fault(p[2]);
  } else if (verb == "stop") {
    stopProgram();
  } else if (verb == "end") {
    endProgram();
  }
}

}  // namespace

int main(int argc, char** argv) {
  int separator = argc;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      separator = i;
      break;
    }
  }
  std::vector<char*> programArguments{argv[0]};
  for (int i = separator + 1; i < argc; ++i) programArguments.push_back(argv[i]);
  programArguments.push_back(nullptr);
  startRuntime(static_cast<int>(programArguments.size()) - 1, programArguments.data());
  for (int i = 1; i < separator; ++i) run(argv[i]);
  endProgram();
}
