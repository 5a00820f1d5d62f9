#include "io/reports.h"

#include <cstdio>
#include <cstdlib>

void reportIoError(int condition, IoStatement, std::string_view) {
  std::fprintf(stderr, "\r\nrun-time error F%d\r\n", condition);
  std::_Exit(1);
}
const char* ioConditionText(int) { return ""; }
void reportMathError(MathErrorKind, const char*) { std::_Exit(1); }
void reportArithmeticFault(ArithmeticFault) { std::_Exit(1); }
