#pragma once
// A region of computation in which an arithmetic fault (invalid operation,
// division by zero, overflow) or a math-function error does not end the
// program with its report but makes runGuarded return false. Pending x87
// exceptions are made visible before the region is left; the floating-point
// environment and traps are restored afterwards.

#include "io/precision.h"

bool runGuarded(void (*body)(void* context), void* context);

template <class Body>
bool runGuarded(Body& body) {
  return runGuarded([](void* c) { (*static_cast<Body*>(c))(); }, &body);
}
