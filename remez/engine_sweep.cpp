#include "remez/engine_sweep.h"

#include "parallel/worker_environment.h"

namespace filterdesign::detail {

bool blocksRunAsCalled() {
  if (raisedFaultKinds() != 0) return false;
  std::uint16_t control;
  std::uint32_t sse;
  asm volatile("fnstcw %0" : "=m"(control));
  asm volatile("stmxcsr %0" : "=m"(sse));
  const WorkerEnvironment block = maskedEnvironmentOfCaller();
  // The status flags of MXCSR are no part of the environment compared.
  return control == block.x87Control && (sse & ~0x3Fu) == block.sseControl;
}

}  // namespace filterdesign::detail
