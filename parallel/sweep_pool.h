#pragma once
// What a run's sweeps go on: a pool of threads of its own (WorkerPool) or a
// pool that many calling threads share (the one behind DesignPool). The
// engine sees only this interface, so the same code runs either way and
// gives the same bits.
//
// A sweep hands items first..last out in contiguous blocks to the calling
// thread and to the pool's threads and returns when every block is done.
// Every block runs under the masked environment of worker_environment.h, the
// calling thread's own block included; the calling thread's environment
// (traps, flags, rounding) is restored when the sweep returns.
#include <cstdint>

namespace filterdesign::detail {

// Items blockFirst..blockLast of a sweep. A body must not start another
// sweep of the same pool, must not throw, and must not end the program or
// jump out.
using BlockBody = void (*)(void* context, std::int32_t blockFirst, std::int32_t blockLast);

// Estimated work a thread must get before a sweep uses it, in the units of
// a sweep's item cost (roughly nanoseconds): below this a sweep keeps the
// work on fewer threads, down to the calling thread alone. Starting and
// waking the threads costs far less than this.
inline constexpr std::int64_t minimumWorkPerThread = 100000;

// Threads a sweep of itemCount items of itemCost each gets from a pool of
// threadCount threads (the caller among them): one per minimumWork of its
// estimated work, never more than its items, at least 1.
std::int32_t sweepThreads(std::int32_t itemCount, std::int64_t itemCost, std::int32_t threadCount,
                          std::int64_t minimumWork);

class SweepPool {
 public:
  // Threads a sweep of itemCount items of itemCost each would use at most.
  virtual std::int32_t threadsFor(std::int32_t itemCount, std::int64_t itemCost) const = 0;

  // Runs body over items first..last; nothing when last < first. itemCost
  // estimates one item's work (roughly nanoseconds); it decides how many
  // threads the sweep uses.
  virtual void sweep(std::int32_t first, std::int32_t last, std::int64_t itemCost, BlockBody body, void* context) = 0;

  // The same with a callable body(blockFirst, blockLast).
  template <class Body>
  void sweep(std::int32_t first, std::int32_t last, std::int64_t itemCost, Body& body) {
    sweep(
        first, last, itemCost,
        [](void* context, std::int32_t blockFirst, std::int32_t blockLast) {
          (*static_cast<Body*>(context))(blockFirst, blockLast);
        },
        &body);
  }

 protected:
  SweepPool() = default;
  ~SweepPool() = default;
  SweepPool(const SweepPool&) = default;
  SweepPool& operator=(const SweepPool&) = default;
};

}  // namespace filterdesign::detail
