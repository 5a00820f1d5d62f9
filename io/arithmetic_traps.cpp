// Trapped arithmetic faults: outside a guarded region the SIGFPE handler
// gives the fault report; inside one it jumps back to runGuarded.
#include "io/arithmetic_traps.h"

#include <setjmp.h>
#include <signal.h>

#include <cfenv>

#include "io/reports.h"

namespace filterdesign::detail {

namespace {

sigjmp_buf* activeGuard = nullptr;
bool handlerInstalled = false;

// An unmasked x87 exception is delivered at the next floating-point
// instruction that waits; this makes a pending one fire here.
inline void deliverPendingFault() { asm volatile("fwait" ::: "memory"); }

ArithmeticFault faultOf(int code) {
  switch (code) {
    case FPE_FLTDIV:
    case FPE_INTDIV: return ArithmeticFault::DivideByZero;
    case FPE_FLTOVF:
    case FPE_INTOVF: return ArithmeticFault::Overflow;
    default: return ArithmeticFault::Invalid;
  }
}

// Never returns: returning would repeat the faulting instruction.
void onArithmeticFault(int, siginfo_t* info, void*) {
  if (activeGuard != nullptr) siglongjmp(*activeGuard, 1);
  reportArithmeticFault(faultOf(info != nullptr ? info->si_code : 0));
}

void installHandler() {
  if (handlerInstalled) return;
  struct sigaction action {};
  action.sa_sigaction = onArithmeticFault;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
  handlerInstalled = true;
}

}  // namespace

void installArithmeticTraps() {
  installHandler();
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(trappedExceptions);
}

bool insideGuardedRegion() { return activeGuard != nullptr; }

void failGuardedRegion() { siglongjmp(*activeGuard, 1); }

bool runGuarded(void (*body)(void* context), void* context) {
  installHandler();
  // A fault still pending from before belongs to the code outside.
  deliverPendingFault();
  fenv_t callerEnvironment;
  fegetenv(&callerEnvironment);
  sigjmp_buf jump;
  sigjmp_buf* outer = activeGuard;
  if (sigsetjmp(jump, 1) != 0) {
    activeGuard = outer;
    fesetenv(FE_DFL_ENV);
    fesetenv(&callerEnvironment);
    return false;
  }
  feclearexcept(trappedExceptions);
  feenableexcept(trappedExceptions);
  activeGuard = &jump;
  body(context);
  deliverPendingFault();
  bool faulted = fetestexcept(trappedExceptions) != 0;
  activeGuard = outer;
  fesetenv(&callerEnvironment);
  return !faulted;
}

}  // namespace filterdesign::detail
