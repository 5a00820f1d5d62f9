/*
 * Sizes a sweep by dividing its estimated work by the least work worth a thread, then capping the
 * quotient.
 */
#include "parallel/sweep_pool.h"

#include <limits>

namespace filterdesign::detail {

std::int32_t sweepThreads(std::int32_t itemCount, std::int64_t itemCost, std::int32_t threadCount,
                          std::int64_t minimumWork) {
  if (itemCount <= 1 || threadCount <= 1) return 1;
  const std::int64_t cost = itemCost < 1 ? 1 : itemCost;
  // A cost so large that the work would overflow wants every thread.
  const std::int64_t work = cost > std::numeric_limits<std::int64_t>::max() / itemCount
                                ? std::numeric_limits<std::int64_t>::max()
                                : static_cast<std::int64_t>(itemCount) * cost;
  // The division rounds down, so a thread is added only for a full share: 250 items of cost 1000
  // at a minimum of 100000 give 2, not 3.
  std::int64_t threads = work / (minimumWork < 1 ? 1 : minimumWork);
  if (threads > threadCount) threads = threadCount;
  if (threads > itemCount) threads = itemCount;
  return threads < 1 ? 1 : static_cast<std::int32_t>(threads);
}

}  // namespace filterdesign::detail
