#pragma once
// A pool of threads for the sweeps that dominate a run: the points of a
// response table, the grid points of one exchange iteration. It is an
// object owned by the run (or by a library call) and keeps no global state.
//
// A sweep hands items first..last out in contiguous blocks to the calling
// thread and the pool's threads and returns when every block is done. The
// threads are started once, at the first sweep large enough to use them,
// and stay until the pool goes; a small sweep runs on the calling thread
// alone. Every block runs under the masked environment of
// worker_environment.h, the calling thread's own block included; the calling
// thread's environment (traps, flags, rounding) is restored when the sweep
// returns. Once the threads are started a sweep allocates nothing. A pool
// serves one calling thread, one sweep at a time.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "parallel/worker_environment.h"

namespace filterdesign::detail {

// Items blockFirst..blockLast of a sweep. A body must not start another
// sweep of the same pool, and must not end the program or jump out.
using BlockBody = void (*)(void* context, std::int32_t blockFirst, std::int32_t blockLast);

// Estimated work a thread must get before a sweep uses it, in the units of
// a sweep's item cost (roughly nanoseconds): below this a sweep keeps the
// work on fewer threads, down to the calling thread alone. Starting and
// waking the threads costs far less than this.
inline constexpr std::int64_t minimumWorkPerThread = 100000;

class WorkerPool {
 public:
  // threadCount threads take part in a large sweep, the calling thread among
  // them; 1 (or less) runs every sweep on the calling thread. A sweep gets
  // one thread per minimumWork of its estimated work, at most threadCount.
  explicit WorkerPool(std::int32_t threadCount, std::int64_t minimumWork = minimumWorkPerThread);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  std::int32_t threadCount() const { return threadCount_; }

  // Runs body over items first..last; nothing when last < first. itemCost
  // estimates one item's work; it decides how many threads the sweep uses.
  void sweep(std::int32_t first, std::int32_t last, std::int64_t itemCost, BlockBody body, void* context);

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

  // Threads a sweep of itemCount items of itemCost each would use.
  std::int32_t threadsFor(std::int32_t itemCount, std::int64_t itemCost) const;

 private:
  // The sweep under way; written under the mutex before generation_ moves.
  struct Job {
    std::uint64_t generation = 0;
    BlockBody body = nullptr;
    void* context = nullptr;
    std::int32_t first = 0;
    std::int32_t itemCount = 0;
    std::int32_t blockCount = 0;
    std::int32_t participants = 0;  // pool threads taking part, the caller aside
    WorkerEnvironment environment{};
  };

  void startThreads();
  void workerLoop(std::int32_t index);
  // Claims and runs blocks of the job until none is left.
  void runBlocks(const Job& job);

  std::int32_t threadCount_;
  std::int64_t minimumWork_;
  std::unique_ptr<std::thread[]> threads_;  // threadCount_ - 1 once started
  bool started_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  bool stopping_ = false;
  Job job_;
  // Generation in the high half, next unclaimed block in the low half: a
  // thread still holding an earlier job can claim nothing of a later one.
  std::atomic<std::uint64_t> claim_{0};
  std::atomic<std::int32_t> blocksDone_{0};
};

}  // namespace filterdesign::detail
