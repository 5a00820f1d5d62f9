#include "io/read.h"

void readFormatted(int, std::string_view, char* target, int targetLength) {
  for (int i = 0; i < targetLength; ++i) target[i] = ' ';
}
void readListDirected(int, std::initializer_list<ReadTarget>) {}
