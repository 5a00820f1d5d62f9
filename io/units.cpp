#include "io/units.h"

#include <cstdio>
#include <cstdlib>

void startRuntime(int, char**) {}
void openUnit(int, std::string_view, OpenStatus) {}
bool inquireExists(std::string_view) { return false; }
void putRecord(int, std::string_view record, bool noAdvance) {
  std::fwrite(record.data(), 1, record.size(), stdout);
  if (!noAdvance) std::fputc('\n', stdout);
}
void closeAllUnits() { std::fflush(stdout); }
void stopProgram() {
  std::fputs("Stop - Program terminated.\r\n", stdout);
  closeAllUnits();
  std::_Exit(0);
}
void endProgram() {
  closeAllUnits();
  std::_Exit(0);
}
