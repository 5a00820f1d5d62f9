/*
 * Takes the thread count from the environment setting, else from the process's CPU affinity mask,
 * and caps either one.
 */
#include "parallel/thread_count.h"

#include <sched.h>

#include <cstdlib>

namespace filterdesign::detail {

namespace {

// A whole decimal number of at least 1, else 0.
std::int32_t threadSetting(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  long value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
    value = value * 10 + (*c - '0');
    // Clamping after each digit keeps the next multiplication small, so even a very long number
    // cannot overflow.
    if (value > maxPoolThreads) value = maxPoolThreads;
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t usableCpuCount() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
  const int count = CPU_COUNT(&cpus);
  return count < 1 ? 1 : count;
}

}  // namespace

std::int32_t availableThreadCount() {
  std::int32_t count = threadSetting(std::getenv("FIRDESIGN_THREADS"));
  // Unset, malformed and zero settings all arrive here as 0.
  if (count < 1) count = usableCpuCount();
  return count > maxPoolThreads ? maxPoolThreads : count;
}

}  // namespace filterdesign::detail
