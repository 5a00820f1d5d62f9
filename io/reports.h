#pragma once
// The fatal reports that end a program, written to standard error after
// which every unit is closed complete.
#include <string_view>

#include "io/precision.h"

namespace filterdesign::detail {

enum class IoStatement { Read, Write, Open, Inquire };

// "run-time error Fnnnn: READ(name)" and the condition line; exit code 1.
[[noreturn]] void reportIoError(int condition, IoStatement statement, std::string_view name);

// The condition line of an F-report (the text after "- ").
const char* ioConditionText(int condition);

enum class MathErrorKind { Domain = 1, Singularity = 2, Overflow = 3, TotalLoss = 5 };

// "run-time error M620k: MATH" and "- name: KIND error"; exit code 1.
[[noreturn]] void reportMathError(MathErrorKind kind, const char* functionName);

enum class ArithmeticFault { Invalid = 1, DivideByZero = 3, Overflow = 4 };

// "run-time error M61nn: MATH" and "- floating-point error: kind"; exit code 1.
[[noreturn]] void reportArithmeticFault(ArithmeticFault fault);

}  // namespace filterdesign::detail
