/*
 * Copies the calling thread's x87 and SSE control registers with the exception mask bits set, and
 * loads that copy on any thread about to run blocks. Entering also clears the flags, which gives
 * takeFaultFlags a clean start for the first point.
 */
#include "parallel/worker_environment.h"

#include <cfenv>

#include "io/arithmetic_traps.h"

namespace filterdesign::detail {

namespace {

constexpr std::uint16_t x87ExceptionMasks = 0x003F;
constexpr std::uint16_t x87PrecisionField = 0x0300;
constexpr std::uint16_t x87Precision64 = 0x0300;  // 64-bit significand
constexpr std::uint32_t sseStatusFlags = 0x003F;
constexpr std::uint32_t sseExceptionMasks = 0x1F80;

}  // namespace

WorkerEnvironment maskedEnvironmentOfCaller() {
  std::uint16_t control;
  std::uint32_t sse;
  asm volatile("fnstcw %0" : "=m"(control));
  asm volatile("stmxcsr %0" : "=m"(sse));
  // A control word of 0x027F becomes 0x037F: the precision field is replaced, the rounding bits
  // are kept.
  control = static_cast<std::uint16_t>((control & ~x87PrecisionField) | x87Precision64 | x87ExceptionMasks);
  sse = (sse & ~sseStatusFlags) | sseExceptionMasks;
  return WorkerEnvironment{control, sse};
}

void enterWorkerEnvironment(const WorkerEnvironment& environment) {
  std::uint32_t sse = environment.sseControl;
  // fnclex comes first because fldcw would otherwise trap on an unmasked exception still pending.
  asm volatile("fnclex\n\tfldcw %0" : : "m"(environment.x87Control) : "memory");
  asm volatile("ldmxcsr %0" : : "m"(sse) : "memory");
}

static_assert(trappedExceptions == 0x0D, "the fault kinds are the flag bits raisedFaultKinds reads");

bool takeFaultFlags() {
  if (raisedFaultKinds() == 0) return false;
  std::feclearexcept(FE_ALL_EXCEPT);
  return true;
}

}  // namespace filterdesign::detail
