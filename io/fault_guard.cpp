/*
 * Calls body once with context passed through, then returns true.
 */
#include "io/fault_guard.h"

bool runGuarded(void (*body)(void* context), void* context) {
  body(context);
  return true;
}
