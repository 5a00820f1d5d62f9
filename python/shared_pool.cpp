#include "python/shared_pool.h"

#include <mutex>

#include "parallel/thread_count.h"
#include "python/arguments.h"

namespace firdesign_python {

#if FIRDESIGN_SHARED_POOL
filterdesign::DesignPool* sharedPool() {
  // Never destroyed: its threads wait idle until the process ends, so that
  // no interpreter shutdown order can stop them under a running design.
  static filterdesign::DesignPool* pool = nullptr;
  static std::once_flag started;
  std::call_once(started, [] {
    const std::int32_t threads = filterdesign::detail::availableThreadCount();
    pool = new filterdesign::DesignPool(threads > 1 ? threads - 1 : 0);
  });
  return pool;
}
#else
// Until the library defines the shared pool, each call runs on its calling
// thread alone, which also never oversubscribes the machine.
filterdesign::DesignPool* sharedPool() { return nullptr; }
#endif

std::int32_t threadsArgument(py::handle threads) {
  if (threads.is_none()) return -1;
  const std::int32_t count = clampedInt32(threads, "threads");
  if (count < 1 || count > 256) {
    throw py::value_error("threads must be None (the shared pool) or 1 to 256, not " + std::string(py::repr(threads)));
  }
  return count;
}

void applyThreads(py::handle threads, filterdesign::DesignOptions& options) {
  const std::int32_t count = threadsArgument(threads);
  if (count < 0) {
    options.pool = sharedPool();
    options.threads = 0;
  } else {
    options.pool = nullptr;
    options.threads = count;
  }
}

}  // namespace firdesign_python
